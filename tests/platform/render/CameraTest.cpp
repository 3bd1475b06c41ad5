/*
 * Pins down the camera's conventions and its life in a scene: left-handed projection with depth
 * from -1 to 1, points measured in the current render size, the choice of the main camera,
 * listener calls around a render, and culling masks read from documents. The tests build their
 * cameras in the fixture's scene and run without a GL context. Screen resolution and fog are set
 * through static calls and not through the camera, so a change to them reaches beyond the object
 * under test.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/render/CameraListener.h"
#include "platform/render/Cubemap.h"
#include "platform/render/RenderTestScene.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"

namespace {

using engine::Camera;

class CameraTest : public testing_support::RenderTestScene { };

TEST_F(CameraTest, ProjectionIsLeftHandedWithPlusZForward)
{
    auto* camera = scene->CreateObject("Camera")->Add<Camera>();
    camera->fieldOfView = 60.0f;
    struct Case {
        const char* what;
        glm::vec3 world;
        int x; ///< -1 left of centre, 0 centre, 1 right
        int y;
    };
    const Case cases[] = {
        // what            world          x   y
        { "ahead", { 0, 0, 10 }, 0, 0 },
        { "right", { 2, 0, 10 }, 1, 0 },
        { "left", { -2, 0, 10 }, -1, 0 },
        { "up", { 0, 2, 10 }, 0, 1 },
        { "down", { 0, -2, 10 }, 0, -1 },
    };
    for (const Case& c : cases) {
        glm::vec3 point = camera->WorldToViewportPoint(c.world);
        // Viewport coordinates have their centre at 0.5; the narrow band around it keeps rounding
        // from counting as a side.
        auto side = [](float v) { return v > 0.5001f ? 1 : (v < 0.4999f ? -1 : 0); };
        EXPECT_EQ(side(point.x), c.x) << c.what;
        EXPECT_EQ(side(point.y), c.y) << c.what;
        // Depth is measured along the view axis and not along the line to the point, so the points
        // 2 off the axis also read 10.
        EXPECT_NEAR(point.z, 10.0f, 1e-4f) << c.what;
    }
    EXPECT_LT(camera->WorldToViewportPoint({ 0, 0, -5 }).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, ClipPlanesMapToTheEdgesOfClipSpace)
{
    auto* camera = scene->CreateObject("Camera")->Add<Camera>();
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 1500.0f;
    glm::mat4 projection = camera->projectionMatrix();
    glm::vec4 nearPoint = projection * glm::vec4(0, 0, 0.5f, 1);
    glm::vec4 farPoint = projection * glm::vec4(0, 0, 1500.0f, 1);
    // Both planes are divided by w before the comparison. The far plane gets the looser tolerance
    // because its depth comes from much larger numbers.
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-3f);
}

TEST_F(CameraTest, ScreenPointsFollowTheCameraAndTheRenderSize)
{
    auto* object = scene->CreateObject("Camera");
    object->transform().SetPosition({ 0, 10, 0 });
    object->transform().SetEulerAngles({ 90, 0, 0 }); // looking straight down
    auto* camera = object->Add<Camera>();
    // The target lies on the view axis, so it lands in the middle of the render area: 640 by 360
    // is half of 1280 by 720.
    glm::vec3 below = camera->WorldToScreenPoint({ 0, 0, 0 });
    EXPECT_NEAR(below.x, 640.0f, 0.01f);
    EXPECT_NEAR(below.y, 360.0f, 0.01f);
    EXPECT_NEAR(below.z, 10.0f, 1e-4f);
    // North (+z) is at the top of a camera looking down with no yaw.
    EXPECT_GT(camera->WorldToScreenPoint({ 0, 0, 3 }).y, 360.0f);
    engine::Screen::SetResolution(640, 360, true);
    // The camera itself was not touched, so the new size must be picked up when the point is asked
    // for.
    EXPECT_NEAR(camera->WorldToScreenPoint({ 0, 0, 0 }).x, 320.0f, 0.01f);
    camera->targetTexture = std::make_shared<engine::RenderTexture>(100, 50);
    // A target texture takes over from the screen: size and aspect now come from its 100 by 50
    // pixels, giving 2.
    EXPECT_EQ(camera->pixelSize(), glm::ivec2(100, 50));
    EXPECT_NEAR(camera->aspect(), 2.0f, 1e-6f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera)
{
    auto* other = scene->CreateObject("Mirror")->Add<Camera>();
    // An enabled camera without the tag does not count, even when it is the sole one in the scene.
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = scene->CreateObject("Main")->Add<Camera>();
    first->gameObject().SetTag("MainCamera");
    auto* second = scene->CreateObject("Main2")->Add<Camera>();
    second->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the object rules its camera out just as disabling the component does.
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    // The choice is made afresh from the current state, so the first camera regains its place once
    // it is enabled again.
    EXPECT_EQ(Camera::main(), first);
    EXPECT_NE(Camera::main(), other);
}

/// Switches fog off for its camera's render, as a map view does.
class FogOff : public engine::Component, public engine::CameraListener {
public:
    // Carries the fog setting from OnPreRender to OnPostRender. It holds one value, so the two
    // calls must come in pairs, without a second pre in between.
    bool wasOn = false;
    std::vector<std::string> heard;
    void OnPreRender(Camera&) override
    {
        wasOn = engine::RenderSettings::fog();
        engine::RenderSettings::SetFog(false);
        heard.push_back("pre");
    }
    void OnPostRender(Camera&) override
    {
        engine::RenderSettings::SetFog(wasOn);
        heard.push_back("post");
    }
};

TEST_F(CameraTest, ManualRenderWithoutAContextTellsListenersAndCounts)
{
    engine::RenderSettings::SetFog(true);
    auto* object = scene->CreateObject("MapCamera");
    auto* camera = object->Add<Camera>();
    auto* listener = object->Add<FogOff>();
    camera->Render();
    camera->Render();
    EXPECT_EQ(camera->RenderCount(), 2);
    EXPECT_EQ(listener->heard, (std::vector<std::string> { "pre", "post", "pre", "post" }));
    // Fog is on again after two renders, which needs each post call to run after its own pre call.
    EXPECT_TRUE(engine::RenderSettings::fog());
    engine::Cubemap cube(32);
    // Unlike Render, the cubemap path reports failure without a context and leaves the cube's
    // count at zero.
    EXPECT_FALSE(camera->RenderToCubemap(cube));
    EXPECT_EQ(cube.RenderCount(), 0);
}

TEST_F(CameraTest, CullingMaskReadsLayerNamesAndKeepsItsBits)
{
    auto roots = Build(R"([
      {"name": "A", "components": [{"type": "Camera", "cullingMask": ["Default", "Road"], "farClipPlane": 1500}]},
      {"name": "B", "components": [{"type": "Camera"}]}
    ])");
    auto* a = roots[0]->Get<Camera>();
    // "Default" is bit 0 and "Road" bit 8, so the mask is 1 + 256 = 257. The second camera names
    // no layers and keeps all 32 bits.
    EXPECT_EQ(a->cullingMask.bits, (1u << 0) | (1u << 8));
    EXPECT_EQ(a->farClipPlane, 1500.0f);
    EXPECT_EQ(roots[1]->Get<Camera>()->cullingMask.bits, 0xFFFFFFFFu);
    // The cab view's "everything but Vdx" survives a copy of the camera.
    a->cullingMask = a->cullingMask & ~(1u << 15);
    auto* copy = scene->Clone(*roots[0]);
    EXPECT_EQ(copy->Get<Camera>()->cullingMask.bits, a->cullingMask.bits);
}

} // namespace
