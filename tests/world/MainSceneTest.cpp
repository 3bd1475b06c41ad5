// The game scene as the game's components address it: every path, tag, layer and carrying
// component they look up, for every city, read from the real assets.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Custom.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/store/Stores.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficLane.h"
#include "support/SuiteContext.h"
#include "support/TempDir.h"

namespace {

using game::Custom;

/// One object the game finds by path: the tag and layer it must have ("" = any) and a component
/// it must carry ("" = none needed).
struct Expected {
    // Handed as it stands to scene->Find, so it must match the object names in the scene letter
    // for letter, from the root object down.
    std::string path;
    std::string tag;
    std::string layer;
    // One row can ask for only one component, so an object that needs two has two rows, as
    // Truck/Camera has for Camera and Init.
    std::string component;
};

// The rows whose paths don't depend on a city. The paths are lookup keys, so an unusual spelling
// such as "SteeeringWheel" or "Ligtning" has to stay the same here as in the scene: changing it on
// one side alone makes Find return null and the row fail.
std::vector<Expected> FixedObjects()
{
    return {
        // path                                   tag           layer      component
        { "Map/Cities", "", "", "" },
        { "Map/LoadMap", "", "", "" },
        { "Truck/Camera", "MainCamera", "", "Camera" },
        { "Truck/Camera", "MainCamera", "", "Init" },
        // Init put the saved truck (a Renault on a fresh install) under "Truck" and moved the
        // scene's traffic spawner under it.
        { "Truck/Renault/TrafficSpawner", "", "", "TrafficSpawner" },
        { "UI/DashBoard/Fuel/Radial", "", "", "Image" },
        { "UI/DashBoard/RPM/TruckDamage/Radial", "", "", "Image" },
        { "UI/DashBoard/Nav/Text/KmLeft", "", "", "Text" },
        { "UI/DashBoard/InCam/KmLeft", "", "", "Text" },
        { "UI/DashBoard/NavPercentage", "", "", "Image" },
        { "UI/DashBoard/BottomBg/CurrentJob", "", "", "Text" },
        { "UI/Controls/ConnectTrailer", "", "", "Button" },
        { "UI/Controls/SteeeringWheel/Steering Wheel", "", "", "Image" },
        { "UI/Warn", "", "", "" },
        { "UI/debug", "", "", "Text" },
        { "Truck/Arrow", "", "", "PointerArrow" },
        { "Truck/Arrow", "", "", "" },
        { "Assets/Weather", "", "", "AudioSource" },
        { "Assets/Sky Dome", "", "", "Sky" },
        { "Assets/Sky Dome/Light", "", "", "Light" },
        { "Assets/Sky Dome/Lightning/1", "", "", "" },
        { "Assets/Sky Dome/Lightning/2", "", "", "" },
        { "Assets/Rain", "", "", "RainEffect" },
        { "Assets/Rain/Ligtning", "", "", "Light" },
        { "Assets/Ads/Interstitial", "", "", "" },
        { "Assets/Ads/Banner", "", "", "" },
        { "Assets/Ads/RewardedVideo", "", "", "" },
        { "Assets/MenuNavigation/Navs", "", "", "" },
        { "Assets/MenuNavigation/Canvas/Pins", "", "", "" },
        { "Assets/TruckDetail/Camera", "", "", "Camera" },
        { "Navigation/Generator", "", "", "SplineGenerator" },
        { "Navigation/City", "", "", "" },
        { "Navigation/Roads", "", "", "" },
        { "Navigation/Junction", "", "", "" },
    };
}

// Builds a city's rows by putting its name into each path, at some places as a folder and at
// others as a prefix: for a city "X" the zone is "Map/LoadMap/XLoad" and the routes are
// "Navigation/City/XExit" and "Navigation/City/XEnter". A city added to Custom::kAllCities
// therefore needs objects named after the exact text CityName gives.
std::vector<Expected> CityObjects(const std::string& c)
{
    return {
        // path                                        tag   layer      component
        { "Map/Cities/" + c, "", "", "" },
        { "Map/Cities/" + c + "/" + c + "Repair/Jobs", "", "Trigger", "OpenJobList" },
        { "Map/LoadMap/" + c + "Load", "", "Trigger", "LoadMap" },
        { "Areas/Cities/" + c, "", "Trigger", "SetCity" },
        { "Areas/DeliverAreas/" + c, "", "Trigger", "DeliverArea" },
        { "Areas/DeliverAreas/" + c + "/ParkPoint", "", "", "" },
        { "Areas/SpawnPoints/" + c + "/TrailerSpawn", "", "", "" },
        { "Areas/SpawnPoints/" + c + "/TruckSpawn", "", "", "" },
        { "Assets/MenuNavigation/Canvas/Pins/" + c + "/To", "", "", "" },
        { "Assets/MenuNavigation/Canvas/Pins/" + c + "/Image", "", "", "" },
        { "Navigation/City/" + c + "Exit", "", "", "Spline" },
        { "Navigation/City/" + c + "Enter", "", "", "Spline" },
    };
}

// Compares the name that each component's type reports, exactly and with its case, and stops at
// the first match. The expected components can thus be plain text in the tables, without including
// the header of each class.
bool HasComponent(const engine::GameObject& object, const std::string& type)
{
    for (const auto& component : object.Components())
        if (component->Type().Name() == type) return true;
    return false;
}

// Loads the scene once and lets the tests share it, since they only read it. A test that moved,
// renamed or removed something would change what the tests after it see, and so would need a scene
// of its own.
class MainSceneTest : public ::testing::Test {
protected:
    // The order matters: layer names and stores are ready before LoadNow, because the scene's own
    // components use them as it comes up. A failed assertion leaves this function at once, and
    // `scene` then stays null.
    static void SetUpTestSuite()
    {
        suite.Open();
        (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
        // The game scene's controller builds the truck from saved state: a fresh install's.
        ASSERT_TRUE(engine::Stores::Open(data.Path()));
        auto loaded = engine::SceneManager::LoadNow("Main");
        ASSERT_TRUE(loaded) << loaded.error();
        scene = *loaded;
    }
    // Undoes the setup in reverse. The shared pointer is cleared first so that it never points at
    // an unloaded scene, and the stores close only after UnloadAll, so they are still open while
    // the scene's components go.
    static void TearDownTestSuite()
    {
        scene = nullptr;
        suite.Enter();
        engine::SceneManager::UnloadAll();
        engine::Stores::Close();
        suite.Close();
    }
    void SetUp() override { suite.Enter(); }

    // Looks up one row and tests only the fields that are filled in. A fatal assertion returns
    // from this function alone, not from the test that called it, so the callers' loops go on and
    // one run reports each missing object rather than just the first.
    static void Check(const Expected& e)
    {
        ASSERT_NE(scene, nullptr);
        const engine::GameObject* object = scene->Find(e.path);
        // Fatal, because the checks below dereference the object.
        ASSERT_NE(object, nullptr) << e.path << " is missing";
        if (!e.tag.empty()) {
            EXPECT_EQ(object->Tag(), e.tag) << e.path;
        }
        if (!e.layer.empty()) {
            // An object holds its layer as a number; the name comes from the layer configuration
            // loaded in SetUpTestSuite, so the comparison depends on that load.
            EXPECT_EQ(engine::Layers::LayerToName(object->Layer()), e.layer) << e.path;
        }
        if (!e.component.empty()) {
            EXPECT_TRUE(HasComponent(*object, e.component)) << e.path << " has no " << e.component;
        }
    }

    static inline testing_support::SuiteContext suite;
    // Holds the stores in a temporary folder, so that a truck saved elsewhere can't take the place
    // of the default one and break the "Truck/Renault" row.
    static inline testing_support::TempDir data;
    // Borrowed from the scene manager, which unloads it; not to be deleted here.
    static inline engine::Scene* scene = nullptr;
};

TEST_F(MainSceneTest, EveryFixedObjectIsWhereTheGameLooks)
{
    for (const Expected& e : FixedObjects())
        Check(e);
}

TEST_F(MainSceneTest, EveryCityHasItsSectionZonesVolumesSpawnsAndRoutes)
{
    for (Custom::Cities city : Custom::kAllCities) {
        const std::string name(Custom::CityName(city));
        // Adds the city's name to failures raised inside the loop body, including those from
        // Check.
        SCOPED_TRACE(name);
        for (const Expected& e : CityObjects(name))
            Check(e);
    }
}

// Finds the sections from the scene itself instead of a list: each direct child of "Map" other
// than the two containers counts as one. A child named "X" must have the trigger zone
// "Map/LoadMap/XLoad", so a new section without a zone fails here with no change to the test.
TEST_F(MainSceneTest, NonCitySectionsHaveStreamingZones)
{
    const engine::GameObject* map = scene->Find("Map");
    ASSERT_NE(map, nullptr);
    int sections = 0;
    for (const engine::Transform* child : map->transform().Children()) {
        const std::string& name = child->gameObject().Name();
        if (name == "Cities" || name == "LoadMap") continue;
        ++sections;
        Check({ "Map/LoadMap/" + name + "Load", "", "Trigger", "LoadMap" });
    }
    // Without a lower bound the test would pass with nothing checked if "Map" held only the two
    // containers.
    EXPECT_GE(sections, 2) << "the highways between the cities are streamed in sections";
}

TEST_F(MainSceneTest, FirstStartSpawnPointAndEveryCityPairHasARoutePreview)
{
    EXPECT_NE(scene->FindWithTag("SpawnPoint"), nullptr);
    const engine::GameObject* navs = scene->Find("Assets/MenuNavigation/Navs");
    ASSERT_NE(navs, nullptr);
    for (Custom::Cities a : Custom::kAllCities)
        for (Custom::Cities b : Custom::kAllCities) {
            // Both orders of a pair are visited, so three cities would give 3 × 2 = 6 searches. A
            // city has no route to itself.
            if (a == b) continue;
            const std::string from(Custom::CityName(a)), to(Custom::CityName(b));
            bool found = false;
            for (const engine::Transform* preview : navs->transform().Children()) {
                const std::string& name = preview->gameObject().Name();
                // The names may stand in either order and with other text around them, so one
                // preview serves both directions: a child named "A-B" satisfies A to B as well as
                // B to A.
                found = found || (name.find(from) != std::string::npos && name.find(to) != std::string::npos);
            }
            EXPECT_TRUE(found) << "no route preview names both " << from << " and " << to;
        }
}

TEST_F(MainSceneTest, EveryTrafficLaneGoesOnSoNoQueueBuildsUpAtADeadEnd)
{
    const engine::GameObject* traffic = scene->Find("Traffic");
    ASSERT_NE(traffic, nullptr);
    const auto lanes = traffic->GetAllInChildren<engine::TrafficLane>(true);
    // Guards the loop below, which would pass without a single check if no lanes were found.
    ASSERT_GT(lanes.size(), 20u);
    // Either way out is enough: a lane that loops needs no following lane, and a lane with at
    // least one following lane needs no loop.
    for (const engine::TrafficLane* lane : lanes)
        EXPECT_TRUE(!lane->next.empty() || lane->Loops()) << lane->gameObject().Path() << " is a dead end";
}

} // namespace
