#include "platform/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/Scene.h"
#include "platform/render/RenderTestScene.h"

namespace {

using engine::SceneRenderer;

/// Objects around a camera at the origin looking along +z.
class SceneRendererTest : public testing_support::RenderTestScene {
protected:
    SceneRendererTest()
    {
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

    std::vector<std::string> Names(const std::vector<SceneRenderer::DrawItem>& items)
    {
        std::vector<std::string> names;
        for (const auto& item : items)
            for (engine::GameObject* root : roots)
                if (auto* renderer = root->Get<engine::MeshRenderer>();
                    renderer && renderer->mesh().get() == item.mesh && glm::vec3(item.model[3]) == root->transform().position())
                    names.push_back(root->Name());
        return names;
    }

    void Collect()
    {
        SceneRenderer::Collect(SceneRenderer::MakeView(*camera, 16.0f / 9.0f), opaque, transparent);
    }

    std::vector<engine::GameObject*> roots;
    engine::Camera* camera = nullptr;
    std::vector<SceneRenderer::DrawItem> opaque, transparent;
};

TEST_F(SceneRendererTest, DrawsWhatTheCameraSeesOnItsLayers)
{
    Collect();
    auto names = Names(opaque);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Ahead", "Cab", "Road" }));
    // The cab view leaves out its own layer.
    camera->cullingMask = camera->cullingMask & ~(1u << 15);
    Collect();
    names = Names(opaque);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Ahead", "Road" }));
    // A cube-map view limited to the road layer.
    camera->cullingMask = 1u << 8;
    Collect();
    EXPECT_EQ(Names(opaque), (std::vector<std::string> { "Road" }));
}

TEST_F(SceneRendererTest, TransparentObjectsComeAfterAndFarToNear)
{
    Collect();
    EXPECT_EQ(Names(transparent), (std::vector<std::string> { "GlassFar", "GlassNear" }));
    for (const auto& item : opaque)
        EXPECT_FALSE(item.shader->Transparent());
}

TEST_F(SceneRendererTest, OpaqueDrawsAreGroupedByShaderAndMaterial)
{
    Collect();
    ASSERT_EQ(opaque.size(), 3u);
    // Draws of one material sit together, so its properties are sent once.
    for (size_t i = 0; i < opaque.size(); ++i)
        for (size_t k = i + 2; k < opaque.size(); ++k)
            if (opaque[i].material == opaque[k].material) EXPECT_EQ(opaque[i + 1].material, opaque[i].material);
}

TEST_F(SceneRendererTest, AReplacementShaderDrawsOnlyMatchingObjects)
{
    camera->SetReplacementShader(engine::Shader::Find("Unlit/Color"), "RenderType");
    Collect();
    EXPECT_EQ(opaque.size(), 3u);
    EXPECT_TRUE(transparent.empty()) << "transparent objects have another RenderType";
    for (const auto& item : opaque)
        EXPECT_EQ(item.shader->Name(), "Unlit/Color");
    camera->ResetReplacementShader();
    Collect();
    EXPECT_EQ(transparent.size(), 2u);
}

TEST_F(SceneRendererTest, RenderersKeepTheirStateWithoutAContext)
{
    EXPECT_EQ(SceneRenderer::Current(), nullptr);
    auto* road = roots[2]->Get<engine::MeshRenderer>();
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
