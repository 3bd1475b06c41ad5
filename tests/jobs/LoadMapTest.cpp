/*
 * Checks the zones that switch map sections on and off and name the current city as the truck
 * passes through. LoadMapTest covers how the component's fields are read from a scene document,
 * dumped and cloned. StreamingZones calls the trigger methods directly on a small scene built from
 * JSON. Zones find their target by object name, so the names and nesting in that document are part
 * of what is tested.
 */
#include "jobs/LoadMap.h"

#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "jobs/ComponentFields.h"
#include "jobs/SetCity.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"
#include "support/SceneTestBase.h"
#include "support/TempDir.h"

namespace game {
namespace {

using nlohmann::json;

class LoadMapTest : public testing_support::SceneTestBase { };

TEST_F(LoadMapTest, ReadsFlagsAndOverlayByPath)
{
    // The capture has to exist before the document is built, or messages logged while reading it
    // would be missed.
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
    // CalgaryLoad leaves out both flags, so these are the defaults; Hills1Load sets them and
    // leaves out the overlay, which then stays null.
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
    // The overlay lies outside the cloned object, so the copy has to refer to the same one, not to
    // a duplicate or to null.
    EXPECT_EQ(copy->Get<LoadMap>()->Loading.get(), scene->Find("Loading"));
}

/// The streaming and city zones as the truck (its collider tagged "Player") meets them.
class StreamingZones : public testing_support::SceneTestBase {
protected:
    // Opens the stores in a temporary directory before any zone can use Prefs or the Count entry.
    // The sections and the Jobs object start inactive, so finding them active later shows that a
    // zone woke them.
    void SetUp() override
    {
        ASSERT_TRUE(engine::Stores::Open(data.Path()));
        testing_support::BuildDocument(*scene, R"([
            {"name": "Map", "children": [
                {"name": "Cities", "children": [
                    {"name": "Calgary", "active": false, "children": [
                        {"name": "CalgaryRepair", "children": [{"name": "Jobs", "active": false}]}]}]},
                {"name": "Hills1", "active": false},
                {"name": "LoadMap", "children": [
                    {"name": "CalgaryLoad", "components": [{"type": "LoadMap"}]},
                    {"name": "Hills1Load", "components": [{"type": "LoadMap"}]}]}]},
            {"name": "Areas", "children": [{"name": "Cities", "children": [
                {"name": "Calgary", "components": [{"type": "SetCity"}]}]}]},
            {"name": "Truck", "tag": "Player", "components": [{"type": "BoxCollider"}]},
            {"name": "Car", "tag": "Traffic", "components": [{"type": "BoxCollider"}]}
        ])");
        truck = scene->Find("Truck")->Get<engine::BoxCollider>();
        car = scene->Find("Car")->Get<engine::BoxCollider>();
    }
    void TearDown() override
    {
        // The scene goes first, so that its components are destroyed while the stores are still
        // open.
        scene.reset();
        engine::Stores::Close();
    }
    LoadMap& Zone(const char* name) { return *scene->Find(std::string("Map/LoadMap/") + name)->Get<LoadMap>(); }
    // Reads the object's own flag only and says nothing about its parents, so the city and its
    // Jobs child are checked separately.
    bool Active(const char* path) { return scene->Find(path)->activeSelf(); }

    testing_support::TempDir data;
    engine::BoxCollider* truck = nullptr;
    engine::BoxCollider* car = nullptr;
};

TEST_F(StreamingZones, TheTruckEnteringWakesItsSectionOnceAndLeavingPutsItToSleep)
{
    LoadMap& city = Zone("CalgaryLoad");
    city.OnTriggerEnter(*car);
    EXPECT_FALSE(Active("Map/Cities/Calgary")) << "only the truck streams";
    city.OnTriggerEnter(*truck);
    EXPECT_TRUE(Active("Map/Cities/Calgary"));
    EXPECT_TRUE(Active("Map/Cities/Calgary/CalgaryRepair/Jobs")) << "no job runs: the job board shows";
    EXPECT_TRUE(city.isins);
    // The stored count makes a wake-up visible: it is 1 after the first enter and has to stay 1
    // when the next one arrives with isins already set.
    EXPECT_EQ(engine::PlainStore::Main().GetInt("Count"), 1);
    city.OnTriggerEnter(*truck);
    EXPECT_EQ(engine::PlainStore::Main().GetInt("Count"), 1) << "a second enter changes nothing";
    city.OnTriggerExit(*truck);
    EXPECT_FALSE(Active("Map/Cities/Calgary"));
    // Leaving swaps the two flags, and the zone can then be entered again, as the last step of
    // this test does.
    EXPECT_TRUE(city.isunl);
    EXPECT_FALSE(city.isins);

    // A section that is not a city streams the map child of its name.
    Zone("Hills1Load").OnTriggerEnter(*truck);
    EXPECT_TRUE(Active("Map/Hills1"));

    // During a job the city's job board stays hidden.
    Prefs::Job::JobID = 3;
    // The first visit left Jobs active, so this enter has to switch it off, not merely leave it
    // alone.
    city.OnTriggerEnter(*truck);
    EXPECT_TRUE(Active("Map/Cities/Calgary"));
    EXPECT_FALSE(Active("Map/Cities/Calgary/CalgaryRepair/Jobs"));
}

TEST_F(StreamingZones, TheCityZoneNamesTheCurrentCityWhileTheTruckIsInside)
{
    auto* zone = scene->Find("Areas/Cities/Calgary")->Get<SetCity>();
    zone->OnTriggerEnter(*car);
    EXPECT_EQ(static_cast<std::string>(Prefs::CurrentCity), "");
    zone->OnTriggerEnter(*truck);
    // The city's name comes from the zone's own object, so the objects under Areas/Cities have to
    // be named after the cities.
    EXPECT_EQ(static_cast<std::string>(Prefs::CurrentCity), "Calgary");
    zone->OnTriggerExit(*truck);
    EXPECT_EQ(static_cast<std::string>(Prefs::CurrentCity), "");
}

} // namespace
} // namespace game
