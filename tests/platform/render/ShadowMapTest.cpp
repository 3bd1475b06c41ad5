#include "platform/render/ShadowMap.h"

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Cubemap.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Scene.h"

namespace {

using engine::ShadowMap;

class ShadowMapTest : public testing_support::RenderTestScene { };

TEST_F(ShadowMapTest, TheLightsBoxHoldsTheShadowedPartOfTheView)
{
    auto* camera = scene->CreateObject("Camera")->Add<engine::Camera>();
    camera->transform().SetPosition({ 30, 6, -20 });
    camera->transform().SetEulerAngles({ 15, 40, 0 });
    struct Case {
        const char* what;
        glm::vec3 light;
    };
    const Case cases[] = {
        // what                light direction
        { "afternoon sun", { 0.3f, -0.77f, 0.56f } },
        { "straight down", { 0, -1, 0 } },
        { "low evening sun", { -0.9f, -0.2f, 0.1f } },
    };
    for (const Case& c : cases) {
        auto corners = engine::SceneRenderer::ViewCorners(*camera, 16.0f / 9.0f, camera->nearClipPlane, 80.0f);
        ShadowMap::Fit fit = ShadowMap::FitToCorners(c.light, corners, 1024);
        for (const glm::vec3& corner : corners) {
            glm::vec4 coord = fit.textureMatrix * glm::vec4(corner, 1.0f);
            glm::vec3 uvz = glm::vec3(coord) / coord.w;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(uvz[axis], 0.0f) << c.what;
                EXPECT_LE(uvz[axis], 1.0f) << c.what;
            }
        }
        // A caster between the sun and the view is nearer the light than what it shades.
        glm::vec3 ground = corners[4] * 0.5f + corners[7] * 0.5f;
        glm::vec3 caster = ground - glm::normalize(c.light) * 20.0f;
        glm::vec4 g = fit.textureMatrix * glm::vec4(ground, 1.0f);
        glm::vec4 k = fit.textureMatrix * glm::vec4(caster, 1.0f);
        EXPECT_LT(k.z, g.z) << c.what;
        EXPECT_NEAR(k.x, g.x, 1e-3f) << c.what;
        EXPECT_GT(fit.texelSize, 0.0f);
    }
}

TEST(ShadowMap, TheBoxMovesInWholeTexels)
{
    std::array<glm::vec3, 8> corners;
    auto fitAt = [&](float x) {
        for (size_t i = 0; i < 8; ++i)
            corners[i] = glm::vec3(x + static_cast<float>(i % 2) * 10.0f, static_cast<float>(i / 4) * 5.0f,
                static_cast<float>((i / 2) % 2) * 10.0f);
        return ShadowMap::FitToCorners({ 0, -1, 0.001f }, corners, 512);
    };
    ShadowMap::Fit a = fitAt(0.0f), b = fitAt(0.037f);
    // The same world point lands on the same place within a texel: no crawling edges.
    glm::vec4 pa = a.viewProjection * glm::vec4(3, 0, 3, 1);
    glm::vec4 pb = b.viewProjection * glm::vec4(3, 0, 3, 1);
    float texels = (pa.x - pb.x) * 256.0f;
    EXPECT_NEAR(texels, std::round(texels), 1e-2f);
}

TEST(Cubemap, FacesSeeWhatTheGlFaceSelectionReadsBack)
{
    // GL ES 3.0 table 3.21: for major axis m, (sc, tc, ma) of direction r.
    struct Case {
        int face;
        glm::vec3 direction;
        glm::vec2 st; ///< sc / |ma|, tc / |ma|
    };
    const Case cases[] = {
        // face  direction         s, t
        { 0, { 1, 0.5f, 0.25f }, { -0.25f, -0.5f } },
        { 1, { -1, 0.5f, 0.25f }, { 0.25f, -0.5f } },
        { 2, { 0.25f, 1, 0.5f }, { 0.25f, 0.5f } },
        { 3, { 0.25f, -1, 0.5f }, { 0.25f, -0.5f } },
        { 4, { 0.25f, 0.5f, 1 }, { 0.25f, -0.5f } },
        { 5, { 0.25f, 0.5f, -1 }, { -0.25f, -0.5f } },
    };
    for (const Case& c : cases) {
        glm::vec3 seen = engine::Cubemap::FaceBasis(c.face) * c.direction;
        // A 90° square view puts x / z and y / z on screen.
        EXPECT_NEAR(seen.x / seen.z, c.st.x, 1e-5f) << "face " << c.face;
        EXPECT_NEAR(seen.y / seen.z, c.st.y, 1e-5f) << "face " << c.face;
        EXPECT_GT(seen.z, 0.0f) << "face " << c.face;
    }
}

} // namespace
