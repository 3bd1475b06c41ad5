// The check scenes that line models up to be looked at (every truck, every trailer, the trucks
// with their upgrades): loaded headless, no two models' world bounding boxes may overlap, so the
// pictures show each model whole and apart.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Paths.h"
#include "platform/render/BoundingBox.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include "support/GameAssets.h"

namespace {

/// The paths of the scene document's nodes made from a template: the models.
void TemplateNodes(const nlohmann::json& nodes, const std::string& parent, std::vector<std::string>& out)
{
    for (const nlohmann::json& node : nodes) {
        std::string path = parent.empty() ? node.value("name", "") : parent + "/" + node.value("name", "");
        if (node.contains("template"))
            out.push_back(path); // a model's own children (its upgrades) are part of it
        else if (node.contains("children"))
            TemplateNodes(node["children"], path, out);
    }
}

class CheckSceneLayout : public ::testing::TestWithParam<const char*> {
protected:
    ~CheckSceneLayout() override { engine::SceneManager::UnloadAll(); }
    testing_support::GameAssets assets;
};

TEST_P(CheckSceneLayout, NoTwoModelsOverlap)
{
    std::string name = GetParam();
    std::ifstream file(engine::Paths::Asset("scenes/" + name + ".json"));
    ASSERT_TRUE(file) << name;
    nlohmann::json document = nlohmann::json::parse(file);
    std::vector<std::string> models;
    TemplateNodes(document["objects"], "", models);
    ASSERT_GE(models.size(), 2u) << name;

    auto loaded = engine::SceneManager::LoadNow(name);
    ASSERT_TRUE(loaded) << loaded.error();
    engine::Scene* scene = *loaded;
    std::vector<engine::BoundingBox> bounds;
    for (const std::string& path : models) {
        engine::GameObject* model = scene->Find(path);
        ASSERT_NE(model, nullptr) << path;
        engine::BoundingBox box;
        for (engine::MeshRenderer* renderer : model->GetAllInChildren<engine::MeshRenderer>())
            if (!renderer->worldBounds().Empty()) box.Encapsulate(renderer->worldBounds());
        ASSERT_FALSE(box.Empty()) << path << " draws nothing";
        bounds.push_back(box);
    }
    auto describe = [&](size_t i) {
        const glm::vec3 &a = bounds[i].min(), &b = bounds[i].max();
        return models[i] + " x " + std::to_string(a.x) + ".." + std::to_string(b.x) + ", z " + std::to_string(a.z)
            + ".." + std::to_string(b.z);
    };
    for (size_t i = 0; i < bounds.size(); ++i)
        for (size_t k = i + 1; k < bounds.size(); ++k)
            EXPECT_FALSE(bounds[i].Intersects(bounds[k])) << name << ": " << describe(i) << " overlaps " << describe(k);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, CheckSceneLayout, ::testing::Values("TruckCheck", "TrailerCheck", "TruckUpgradeCheck"));

} // namespace
