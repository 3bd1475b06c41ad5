/*
 * Builds the menu map under a fresh root object from the loaded world map, then inspects the
 * resulting tree by path: previews under Navs, pins under Canvas/Pins, plus Land and Roads.
 * Expected counts are computed from the loaded cities and roads, so they follow the map data. Each
 * test loads the map itself and stops there if loading fails, because the result is dereferenced
 * right after.
 */
#include "world/menu/MenuMapBuilder.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "support/SceneTestBase.h"
#include "world/map/WorldMap.h"

namespace {

class MenuMapBuilderTest : public testing_support::SceneTestBase {
protected:
    // Each call creates another object, so a test that inspects the tree afterwards must keep the
    // returned reference.
    engine::GameObject& Root() { return *scene->CreateObject("MenuNavigation"); }
};

TEST_F(MenuMapBuilderTest, EveryPairOfCitiesGetsAHiddenPreviewAndEveryCityAPin)
{
    auto world = game::WorldMap::Load();
    ASSERT_TRUE(world) << world.error();
    engine::GameObject& root = Root();
    const int previews = game::MenuMapBuilder::Build(root, *world, 60.0f, 40.0f);

    const size_t cities = world->cities.size();
    // Pairs are unordered, so A to B and B to A share one preview: 5 cities give 5 * 4 / 2 = 10.
    EXPECT_EQ(previews, static_cast<int>(cities * (cities - 1) / 2));
    const engine::GameObject* navs = root.Find("Navs");
    ASSERT_NE(navs, nullptr);
    for (const engine::Transform* child : navs->transform().Children()) {
        const engine::GameObject& preview = child->gameObject();
        EXPECT_FALSE(preview.activeSelf()) << preview.Name();
        const auto* renderer = preview.Get<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(renderer->mesh());
        // A single straight quad has only 2 triangles, so this bound rejects a preview that merely
        // joins its two cities directly.
        EXPECT_GT(renderer->mesh()->TriangleCount(), 20u) << preview.Name() << " follows the roads";
        // The expected height is the 60.0f handed to Build above; the two must change together.
        EXPECT_NEAR(renderer->mesh()->bounds().center().y, 60.0f, 0.01f) << "previews float over the map";
    }
    for (const game::WorldMap::City& city : world->cities) {
        const engine::GameObject* pin = root.Find("Canvas/Pins/" + city.name);
        ASSERT_NE(pin, nullptr) << city.name;
        ASSERT_NE(pin->Find("To"), nullptr);
        ASSERT_NE(pin->Find("Image"), nullptr);
        EXPECT_FALSE(pin->Find("To")->activeSelf());
        EXPECT_TRUE(pin->Find("Image")->activeSelf());
    }
}

TEST_F(MenuMapBuilderTest, ACityNoRoadReachesGetsNoPreviewAndOneLinePerPair)
{
    auto world = game::WorldMap::Load();
    ASSERT_TRUE(world) << world.error();
    // Cut every road of the first city: it becomes an island.
    const std::string island = world->cities.front().name;
    // A road names the city at either end, so both are tested. The city itself stays in the list,
    // so its pairs are still expected to be tried.
    std::erase_if(
        world->roads, [&](const game::WorldMap::Road& road) { return road.from == island || road.to == island; });

    // Must exist before Build runs, or the lines logged there would be missed.
    engine::LogCapture capture;
    const int previews = game::MenuMapBuilder::Build(Root(), *world, 60.0f, 40.0f);
    const size_t others = world->cities.size() - 1;
    // With 5 cities, 4 others remain: 6 previews and 4 log lines, together the original 10 pairs.
    // This relies on the other cities staying connected without the first one.
    EXPECT_EQ(previews, static_cast<int>(others * (others - 1) / 2));
    EXPECT_EQ(capture.Count("no road joins"), others);
}

TEST_F(MenuMapBuilderTest, EachDotHasItsOwnMaterialAndTheWholeMapItsOwnLayer)
{
    auto world = game::WorldMap::Load();
    ASSERT_TRUE(world) << world.error();
    // Layer names come from this config, so it is loaded before the lookup and before Build.
    ASSERT_TRUE(engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json")));
    const int layer = engine::Layers::NameToLayer("MenuMap");
    ASSERT_GE(layer, 0);
    engine::GameObject& root = Root();
    game::MenuMapBuilder::Build(root, *world, 100.0f, 150.0f);

    const engine::Material* first = nullptr;
    for (const game::WorldMap::City& city : world->cities) {
        const engine::GameObject* dot = root.Find("Canvas/Pins/" + city.name + "/Image");
        ASSERT_NE(dot, nullptr) << city.name;
        const engine::Material* own = dot->Get<engine::MeshRenderer>()->sharedMaterial();
        // Pointers are compared below, so separate material objects count, not differing colour
        // values.
        ASSERT_NE(own, nullptr);
        if (first) {
            EXPECT_NE(own, first) << city.name << " shares its colour with another city";
        }
        first = own;
        EXPECT_EQ(dot->Layer(), layer) << "the driving cameras never see the pins";
    }
    ASSERT_NE(root.Find("Land"), nullptr);
    EXPECT_EQ(root.Find("Land")->Layer(), layer);
    // One child per road entry, with none merged or dropped.
    EXPECT_EQ(root.Find("Roads")->transform().Children().size(), world->roads.size());
    for (const engine::Transform* preview : root.Find("Navs")->transform().Children())
        EXPECT_EQ(preview->gameObject().Layer(), layer) << preview->gameObject().Name();
}

} // namespace
