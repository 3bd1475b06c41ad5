#include "world/menu/MenuMapBuilder.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "support/SceneTestBase.h"
#include "world/map/WorldMap.h"

namespace {

class MenuMapBuilderTest : public testing_support::SceneTestBase {
protected:
    engine::GameObject& Root() { return *scene->CreateObject("MenuNavigation"); }
};

TEST_F(MenuMapBuilderTest, EveryPairOfCitiesGetsAHiddenPreviewAndEveryCityAPin)
{
    auto world = game::WorldMap::Load();
    ASSERT_TRUE(world) << world.error();
    engine::GameObject& root = Root();
    const int previews = game::MenuMapBuilder::Build(root, *world, 60.0f, 40.0f);

    const size_t cities = world->cities.size();
    EXPECT_EQ(previews, static_cast<int>(cities * (cities - 1) / 2));
    const engine::GameObject* navs = root.Find("Navs");
    ASSERT_NE(navs, nullptr);
    for (const engine::Transform* child : navs->transform().Children()) {
        const engine::GameObject& preview = child->gameObject();
        EXPECT_FALSE(preview.activeSelf()) << preview.Name();
        const auto* renderer = preview.Get<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(renderer->mesh());
        EXPECT_GT(renderer->mesh()->TriangleCount(), 20u) << preview.Name() << " follows the roads";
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
    std::erase_if(
        world->roads, [&](const game::WorldMap::Road& road) { return road.from == island || road.to == island; });

    engine::LogCapture capture;
    const int previews = game::MenuMapBuilder::Build(Root(), *world, 60.0f, 40.0f);
    const size_t others = world->cities.size() - 1;
    EXPECT_EQ(previews, static_cast<int>(others * (others - 1) / 2));
    EXPECT_EQ(capture.Count("no road joins"), others);
}

} // namespace
