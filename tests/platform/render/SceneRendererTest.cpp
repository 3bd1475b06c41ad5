/*
 * Tests the scene renderer in two stages. The first fixture needs no GL: it builds objects around
 * a camera, collects the opaque and transparent draw lists and checks which objects are in them
 * and in what order. The second opens an offscreen window, draws real frames, target textures and
 * cube faces, and reads single pixels back. Both build their scenes from JSON text, and their base
 * class sets quality level 3 and names layers 8 and 15 before each test. In the second fixture the
 * window must exist before the renderer and outlive both renderer and scene.
 */
#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Cubemap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/Shader.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"

#include "support/OffscreenWindow.h"

namespace {

using engine::SceneRenderer;

/// Objects around a camera at the origin looking along +z.
class SceneRendererTest : public testing_support::RenderTestScene {
protected:
    SceneRendererTest()
    {
        // The order of the nodes matters, as tests pick objects by index: roots[0] is the camera
        // and roots[2] the road. A material is described in full where it first appears and
        // afterwards named by its string.
        roots = Build(R"([
          {"name": "Camera", "components": [{"type": "Camera", "farClipPlane": 100}]},
          {"name": "Ahead", "position": [0, 0, 10], "components": [{"type": "MeshRenderer", "shape": {"kind": "box"},
            "materials": [{"name": "R/Opaque"}]}]},
          {"name": "Road", "layer": "Road", "position": [0, -1, 20], "components": [{"type": "MeshRenderer",
            "shape": {"kind": "plane", "size": [5, 1, 50]}, "materials": [{"name": "R/Road", "shader": "Mobile/Diffuse"}]}]},
          {"name": "Behind", "position": [0, 0, -10], "components": [{"type": "MeshRenderer", "shape": {"kind": "box"},
            "materials": ["R/Opaque"]}]},
          {"name": "TooFar", "position": [0, 0, 150], "components": [{"type": "MeshRenderer", "shape": {"kind": "box"},
            "materials": ["R/Opaque"]}]},
          {"name": "Cab", "layer": "Vdx", "position": [1, 0, 5], "components": [{"type": "MeshRenderer", "shape": {"kind": "box"},
            "materials": ["R/Opaque"]}]},
          {"name": "GlassNear", "position": [0, 0, 4], "components": [{"type": "MeshRenderer", "shape": {"kind": "box"},
            "materials": [{"name": "R/Glass", "shader": "Unlit/Transparent"}]}]},
          {"name": "GlassFar", "position": [0, 0, 30], "components": [{"type": "MeshRenderer", "shape": {"kind": "box"},
            "materials": ["R/Glass"]}]},
          {"name": "Nothing", "position": [0, 0, 10], "components": [{"type": "MeshRenderer", "materials": ["R/Opaque"]}]}
        ])");
        camera = roots[0]->Get<engine::Camera>();
    }

    // Turns draw items back into object names and keeps their order, so tests can check sorting as
    // well. Mesh and position must both match: Ahead and Nothing share a position and differ by
    // mesh, while boxes could share a mesh and differ by position.
    std::vector<std::string> Names(const std::vector<SceneRenderer::DrawItem>& items)
    {
        std::vector<std::string> names;
        for (const auto& item : items)
            for (engine::GameObject* root : roots)
                if (auto* renderer = root->Get<engine::MeshRenderer>(); renderer && renderer->mesh().get() == item.mesh
                    && glm::vec3(item.model[3]) == root->transform().position())
                    names.push_back(root->Name());
        return names;
    }

    // Builds a fresh view from the camera's present settings, so a test changes the camera and
    // calls this again. The lists then hold the new result only.
    void Collect() { SceneRenderer::Collect(SceneRenderer::MakeView(*camera, 16.0f / 9.0f), opaque, transparent); }

    std::vector<engine::GameObject*> roots;
    engine::Camera* camera = nullptr;
    std::vector<SceneRenderer::DrawItem> opaque, transparent;
};

TEST_F(SceneRendererTest, DrawsWhatTheCameraSeesOnItsLayers)
{
    Collect();
    auto names = Names(opaque);
    std::sort(names.begin(), names.end());
    // Behind lies at z = -10, TooFar at 150 is past the far plane of 100, and Nothing has no
    // shape. The two glass boxes go to the other list, which leaves three. Names are sorted
    // because draw order is not the point here.
    EXPECT_EQ(names, (std::vector<std::string> { "Ahead", "Cab", "Road" }));
    // The cab view leaves out its own layer.
    camera->cullingMask = camera->cullingMask & ~(1u << 15);
    // Bit 15 is the Vdx layer, which only the Cab uses, so clearing it leaves the rest in view.
    Collect();
    names = Names(opaque);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Ahead", "Road" }));
    // A cube-map view limited to the road layer.
    camera->cullingMask = 1u << 8;
    // The mask now holds bit 8 alone, so Ahead, which is not on the road layer, drops out as well.
    Collect();
    EXPECT_EQ(Names(opaque), (std::vector<std::string> { "Road" }));
}

TEST_F(SceneRendererTest, TransparentObjectsComeAfterAndFarToNear)
{
    Collect();
    // Blending needs whatever lies behind to be drawn already, so the glass at z = 30 comes before
    // the glass at z = 4.
    EXPECT_EQ(Names(transparent), (std::vector<std::string> { "GlassFar", "GlassNear" }));
    for (const auto& item : opaque)
        EXPECT_FALSE(item.shader->Transparent());
}

TEST_F(SceneRendererTest, OpaqueDrawsAreGroupedByShaderAndMaterial)
{
    Collect();
    // Ahead and Cab share R/Opaque while the road has its own material; with fewer than three
    // draws the grouping check would have nothing to compare.
    ASSERT_EQ(opaque.size(), 3u);
    // Draws of one material sit together, so its properties are sent once.
    for (size_t i = 0; i < opaque.size(); ++i)
        for (size_t k = i + 2; k < opaque.size(); ++k)
            if (opaque[i].material == opaque[k].material) {
                // Two draws of one material with another between them fail here. In the order
                // opaque, road, opaque, i = 0 and k = 2 match but item 1 differs. Since k is at
                // least i + 2, the index i + 1 stays in range.
                EXPECT_EQ(opaque[i + 1].material, opaque[i].material);
            }
}

TEST_F(SceneRendererTest, AReplacementShaderDrawsOnlyMatchingObjects)
{
    // The tag RenderType decides which objects take part: those whose own shader has the same
    // value as the replacement are drawn with the replacement, and the others are left out.
    camera->SetReplacementShader(engine::Shader::Find("Unlit/Color"), "RenderType");
    Collect();
    EXPECT_EQ(opaque.size(), 3u);
    EXPECT_TRUE(transparent.empty()) << "transparent objects have another RenderType";
    for (const auto& item : opaque)
        EXPECT_EQ(item.shader->Name(), "Unlit/Color");
    // The replacement stays on the camera until it is reset; after that both glass boxes return.
    camera->ResetReplacementShader();
    Collect();
    EXPECT_EQ(transparent.size(), 2u);
}

TEST_F(SceneRendererTest, ACheapLevelDrawsLessFarThanTheCameraSees)
{
    Build(R"([{"name": "Distant", "position": [0, 0, 800], "components": [{"type": "MeshRenderer",
      "shape": {"kind": "box", "size": [20, 20, 20]}, "materials": ["R/Opaque"]}]}])");
    // Names only looks through roots, so the new object must be added or it would never be found.
    roots.push_back(scene->Find("Distant"));
    // The far plane is moved well beyond z = 800, so only the quality level's own draw distance
    // can hide the object.
    camera->farClipPlane = 1500.0f;
    struct Case {
        int level;
        bool drawn;
    };
    const Case cases[] = { { 0, false }, { 1, false }, { 3, true }, { 6, true } };
    for (const Case& c : cases) {
        engine::QualitySettings::SetQualityLevel(c.level);
        Collect();
        auto names = Names(opaque);
        EXPECT_EQ(std::find(names.begin(), names.end(), "Distant") != names.end(), c.drawn) << c.level;
        // Ahead, at z = 10, must remain at every level, which shows that the cheap levels shorten
        // the view and do not empty it.
        EXPECT_NE(std::find(names.begin(), names.end(), "Ahead"), names.end()) << c.level;
    }
}

TEST_F(SceneRendererTest, RenderersKeepTheirStateWithoutAContext)
{
    // No renderer has been created in this test, yet collecting works, because it only reads the
    // scene.
    EXPECT_EQ(SceneRenderer::Current(), nullptr);
    auto* road = roots[2]->Get<engine::MeshRenderer>();
    // Disabling takes the road out of the list but must leave its material and mesh in place for
    // when it is enabled again.
    road->SetEnabled(false);
    Collect();
    EXPECT_EQ(opaque.size(), 2u);
    road->SetEnabled(true);
    EXPECT_EQ(road->sharedMaterial()->shader()->Name(), "Mobile/Diffuse");
    EXPECT_NE(road->mesh(), nullptr);
    RunFrames(3);
    Collect();
    EXPECT_EQ(opaque.size(), 3u);
}

} // namespace

namespace {

/// The renderer on a real (offscreen) GL context in this process.
class SceneRendererDrawTest : public testing_support::RenderTestScene {
protected:
    // The window comes first because it provides the GL context that the renderer needs. When
    // SetUp skips, TearDown still runs and finds empty pointers, on which reset does nothing.
    void SetUp() override
    {
        if (testing_support::kSanitized) GTEST_SKIP() << testing_support::kNoGlUnderSanitizers;
        window = testing_support::OpenTestWindow();
        ASSERT_NE(window, nullptr);
        renderer = std::make_unique<SceneRenderer>();
    }
    void TearDown() override
    {
        // GL objects must be released while their context exists, so the window goes last, after
        // the renderer and the scene's meshes.
        renderer.reset();
        scene = std::make_unique<engine::Scene>("Test"); // meshes go while the context lives
        window.reset();
        engine::QualitySettings::SetQualityLevel(3);
    }

    // Draws one frame and checks for GL errors at once, so a failure points to the frame that
    // caused it. Tests bind the framebuffer they want to read afterwards.
    void Frame()
    {
        renderer->RenderFrame(window->Width(), window->Height());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    /// RGBA of the bound read framebuffer at (x, y) from the bottom left.
    glm::ivec4 Read(int x, int y)
    {
        uint8_t pixel[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return { pixel[0], pixel[1], pixel[2], pixel[3] };
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<SceneRenderer> renderer;
};

TEST_F(SceneRendererDrawTest, TheFirstFrameDrawsShadowsAndObjectsWithoutErrors)
{
    Build(R"([
      {"name": "Camera", "position": [0, 3, -8], "rotation": [15, 0, 0], "components": [{"type": "Camera",
        "clearFlags": 1, "backgroundColor": [0, 0, 1, 1]}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "shadows": 2}]},
      {"name": "Ground", "components": [{"type": "MeshRenderer", "shape": {"kind": "plane", "size": [40, 1, 40]},
        "materials": [{"shader": "Unlit/Color", "colors": {"_Color": [0, 1, 0, 1]}}]}]}
    ])");
    Frame();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The unlit shader ignores the sun, so the ground's colour can be compared exactly.
    EXPECT_EQ(Read(160, 10), glm::ivec4(0, 255, 0, 255)) << "ground at the bottom";
    EXPECT_EQ(Read(160, 175), glm::ivec4(0, 0, 255, 255)) << "background at the top";
    EXPECT_GT(renderer->LastFrame().shadowCasters, 0);
}

TEST_F(SceneRendererDrawTest, EveryLevelLightsTheSceneAlikeAndOnlyTheCheapestSkipsShadows)
{
    Build(R"([
      {"name": "Camera", "position": [0, 3, -8], "rotation": [15, 0, 0], "components": [{"type": "Camera",
        "clearFlags": 1, "backgroundColor": [0, 0, 1, 1]}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "shadows": 2, "intensity": 0.8}]},
      {"name": "Ground", "components": [{"type": "MeshRenderer", "shape": {"kind": "plane", "size": [40, 1, 40]},
        "materials": [{"shader": "Legacy Shaders/Diffuse", "colors": {"_Color": [0.6, 0.6, 0.6, 1]}}]}]},
      {"name": "Box", "position": [0, 0.5, 1], "components": [{"type": "MeshRenderer", "shape": {"kind": "box"},
        "materials": [{"shader": "Standard", "colors": {"_Color": [0.8, 0.1, 0.1, 1]}}]}]},
      {"name": "Headlight", "position": [0, 2, -4], "rotation": [30, 0, 0], "components": [{"type": "Light",
        "lightType": 1, "range": 20, "spotAngle": 60, "intensity": 0.5}]}
    ])");
    struct Case {
        int level;
        bool shadowPass;
    };
    const Case cases[] = {
        // level  shadow pass
        { 0, false }, // Low: lit per vertex
        { 3, true }, // Medium
        { 6, true }, // High
    };
    // A flat lit ground reads the same whether it is lit per vertex or per pixel; the corner
    // is out of the box's shadow.
    glm::ivec4 reference { -1 };
    // The cheapest level runs first and sets the reference for the others.
    for (const Case& c : cases) {
        engine::QualitySettings::SetQualityLevel(c.level);
        Frame();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glm::ivec4 ground = Read(20, 10);
        EXPECT_GT(ground.g, 40) << "the ground is lit at level " << c.level;
        EXPECT_NEAR(ground.r, ground.g, 12) << "a grey ground stays grey at level " << c.level;
        // No colour channel can be negative, so -1 marks the reference as unset. If level 0 reads
        // 120, later levels must read from 108 to 132.
        if (reference.x < 0) reference = ground;
        EXPECT_NEAR(ground.g, reference.g, 12) << c.level;
        // The middle of the window meets the box: looking 15 degrees down from height 3, the view
        // has dropped about 2.28 after the 8.5 units to the front face, reaching y = 0.72 on a box
        // that spans 0 to 1.
        glm::ivec4 box = Read(window->Width() / 2, window->Height() / 2);
        EXPECT_GT(box.r, 2 * box.g) << "the red box is red at level " << c.level;
        EXPECT_EQ(renderer->LastFrame().shadowCasters > 0, c.shadowPass) << c.level;
    }
}

TEST_F(SceneRendererDrawTest, ACameraWithATargetTextureDrawsIntoIt)
{
    auto roots = Build(R"([
      {"name": "Mirror", "components": [{"type": "Camera", "clearFlags": 1, "backgroundColor": [1, 0, 0, 1],
        "targetTexture": {"width": 64, "height": 32}}]}
    ])");
    auto* camera = roots[0]->Get<engine::Camera>();
    camera->SetEnabled(false);
    // A direct call draws the camera although it is disabled, and must raise its count to exactly
    // one.
    camera->Render();
    EXPECT_EQ(camera->RenderCount(), 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, camera->targetTexture->Framebuffer());
    // The scene holds nothing but the camera, so the pixel shows the red clear colour.
    EXPECT_EQ(Read(10, 10), glm::ivec4(255, 0, 0, 255));
    EXPECT_NE(camera->targetTexture->GlTexture(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRendererDrawTest, CubeFacesLookWhereGlReadsThem)
{
    auto roots = Build(R"([
      {"name": "Probe", "components": [{"type": "Camera", "enabled": false, "clearFlags": 1, "backgroundColor": [0, 1, 0, 1]}]},
      {"name": "East", "position": [5, 0, 0], "components": [{"type": "MeshRenderer", "shape": {"kind": "box", "size": [1, 1, 1]},
        "materials": [{"shader": "Unlit/Color", "colors": {"_Color": [1, 0, 0, 1]}}]}]},
      {"name": "Up", "position": [0, 5, 0.4], "components": [{"type": "MeshRenderer", "shape": {"kind": "box", "size": [1, 1, 1]},
        "materials": [{"shader": "Unlit/Color", "colors": {"_Color": [0, 0, 1, 1]}}]}]}
    ])");
    engine::Cubemap cube(32);
    ASSERT_TRUE(roots[0]->Get<engine::Camera>()->RenderToCubemap(cube));
    EXPECT_EQ(cube.RenderCount(), 1);
    // GL numbers the faces +x, -x, +y, -y, +z, -z, so 0, 1 and 2 are the ones read here. Pixel 16
    // is next to the centre of a face 32 wide.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cube.FaceFramebuffer(0));
    EXPECT_EQ(Read(16, 16), glm::ivec4(255, 0, 0, 255)) << "+x face shows the box to the east";
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cube.FaceFramebuffer(1));
    EXPECT_EQ(Read(16, 16), glm::ivec4(0, 255, 0, 255)) << "-x face shows the background";
    // On the +y face, t runs along +z (GL's table): the box a little to the north sits above
    // the centre row, not below it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cube.FaceFramebuffer(2));
    // The box's lower side is at y = 4.5 and spans z from -0.1 to 0.9, which covers rows 15.6 to
    // 19.2 of the face. Row 17 is therefore blue and row 13 green; an upside-down face would swap
    // the two results.
    EXPECT_EQ(Read(16, 17), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(Read(16, 13), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRendererDrawTest, ASmallerResolutionIsDrawnSmallAndScaledUp)
{
    engine::QualitySettings::SetQualityLevel(0); // no multisampling: hard edges at full size
    Build(R"([
      {"name": "Camera", "components": [{"type": "Camera", "clearFlags": 1, "backgroundColor": [0, 0, 0, 1]}]},
      {"name": "Wall", "position": [0.13, 0, 10], "components": [{"type": "MeshRenderer",
        "shape": {"kind": "plane", "size": [4, 1, 40]}, "materials": [{"shader": "Unlit/Color"}]}]}
    ])");
    scene->Find("Wall")->transform().SetEulerAngles({ -90, 0, 0 }); // facing the camera
    // Draws a frame and counts the pixels along the middle row that are neither nearly black nor
    // nearly white, which is how wide the wall's edges are smeared.
    auto blurred = [&] {
        Frame();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        int between = 0;
        for (int x = 0; x < window->Width(); ++x) {
            int red = Read(x, 90).r;
            between += red > 8 && red < 247;
        }
        return between;
    };
    // The wall has two vertical edges in this row, so at most one mixed pixel is allowed for each.
    EXPECT_LE(blurred(), 2) << "full size: the wall's edges are sharp";
    // The window is 320 x 180, so each drawn pixel is stretched over four in both directions and
    // the edges blend across them.
    engine::Screen::SetResolution(80, 45, true);
    EXPECT_GE(blurred(), 4) << "a quarter size scaled up: edges spread over several pixels";
}

} // namespace
