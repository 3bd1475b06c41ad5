#include "jobs/LoadMap.h"

#include <gtest/gtest.h>

#include "jobs/ComponentFields.h"
#include "platform/core/Log.h"
#include "support/SceneTestBase.h"

namespace game {
namespace {

using nlohmann::json;

class LoadMapTest : public testing_support::SceneTestBase { };

TEST_F(LoadMapTest, ReadsFlagsAndOverlayByPath)
{
    engine::LogCapture capture;
    testing_support::BuildDocument(*scene, R"([
        {"name": "UI", "children": [{"name": "Loading"}]},
        {"name": "Map", "children": [{"name": "LoadMap", "children": [
            {"name": "CalgaryLoad", "components": [{"type": "LoadMap", "Loading": "/UI/Loading"}]},
            {"name": "Hills1Load", "components": [{"type": "LoadMap", "isins": true, "isunl": true}]}
        ]}]}
    ])");
    EXPECT_EQ(capture.Count("scene:"), 0u);

    LoadMap* city = scene->Find("Map/LoadMap/CalgaryLoad")->Get<LoadMap>();
    ASSERT_NE(city, nullptr);
    EXPECT_FALSE(city->isins);
    EXPECT_FALSE(city->isunl);
    EXPECT_EQ(city->Loading.get(), scene->Find("UI/Loading"));
    LoadMap* section = scene->Find("Map/LoadMap/Hills1Load")->Get<LoadMap>();
    EXPECT_TRUE(section->isins);
    EXPECT_TRUE(section->isunl);
    EXPECT_EQ(section->Loading.get(), nullptr);

    json dumped = testing_support::DumpedFields(*scene, "Map/LoadMap/CalgaryLoad", "LoadMap");
    EXPECT_EQ(dumped["Loading"], "/UI/Loading");
    EXPECT_EQ(dumped["isins"], false);
}

TEST_F(LoadMapTest, CloneKeepsTheOverlayOutsideTheCopy)
{
    testing_support::BuildDocument(*scene, R"([
        {"name": "Loading"},
        {"name": "CalgaryLoad", "components": [{"type": "LoadMap", "Loading": "/Loading"}]}
    ])");
    engine::GameObject* copy = scene->Clone(*scene->Find("CalgaryLoad"));
    EXPECT_EQ(copy->Get<LoadMap>()->Loading.get(), scene->Find("Loading"));
}

} // namespace
} // namespace game
