#include "world/build/WorldBuilder.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/traffic/TrafficLane.h"
#include "support/SuiteContext.h"
#include "world/map/RoadCurve.h"
#include "world/map/WorldMap.h"

namespace {

using game::WorldBuilder;
using game::WorldMap;

/// A straight road from west to east through a hill, tunnelled, and two sections.
WorldMap TunnelMap()
{
    WorldMap map;
    map.groundHalfExtent = 1500.0f;
    map.nodes = { { "West", { -600.0f, 0.0f } }, { "East", { 600.0f, 0.0f } } };
    WorldMap::Road road;
    road.id = "Pass";
    road.from = "West";
    road.to = "East";
    for (int x = -600; x <= 600; x += 100)
        road.points.push_back({ static_cast<float>(x), 0.0f, 0.0f });
    road.tunnels = { { 450.0f, 750.0f } };
    map.roads = { road };
    map.hills = { { { 0.0f, 0.0f }, 400.0f, 40.0f } };
    map.sections = { { "Westside", { -1000.0f, -500.0f }, { 0.0f, 500.0f } },
        { "Eastside", { 0.0f, -500.0f }, { 1000.0f, 500.0f } } };
    return map;
}

std::string HitName(const std::optional<engine::RaycastHit>& hit)
{
    return hit ? hit->collider->gameObject().Path() : std::string("nothing");
}

/// A live scene with the layer names of the game.
class WorldBuilderTest : public ::testing::Test {
protected:
    WorldBuilderTest() { (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json")); }
    ~WorldBuilderTest() override { scene.reset(); }

    void Build(const WorldMap& map)
    {
        WorldBuilder::Build(*scene, map);
        engine::Physics::SyncTransforms();
    }

    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("WorldTest");
};

/// The real map, built once for the suite (it is the slow part).
class WorldBuilderMainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        suite.Open();
        (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
        map = WorldMap::Main();
        ASSERT_NE(map, nullptr) << "assets/world/map.json should load";
        scene = new engine::Scene("WorldMain");
        stats = WorldBuilder::Build(*scene, *map);
        engine::Physics::SyncTransforms();
    }
    static void TearDownTestSuite()
    {
        suite.Enter();
        delete scene;
        scene = nullptr;
        suite.Close();
    }
    void SetUp() override { suite.Enter(); }

    static inline testing_support::SuiteContext suite;
    static inline const WorldMap* map = nullptr;
    static inline engine::Scene* scene = nullptr;
    static inline WorldBuilder::Stats stats;
};

TEST_F(WorldBuilderMainTest, MakesTheRootsTheGameAddresses)
{
    struct Expect {
        std::string path;
        const char* layer; // "" for Default
    };
    std::vector<Expect> table {
        // path                 layer
        { "Map", "" },
        { "Map/Cities", "" },
        { "Map/LoadMap", "Trigger" },
        { "Areas/Cities", "Trigger" },
        { "Areas/DeliverAreas", "Trigger" },
        { "Areas/SpawnPoints", "" },
        { "Ground", "" },
        { "Ground/Terrain", "World" },
        { "Ground/Roads", "Road" },
        { "Traffic", "" },
    };
    for (const WorldMap::Section& section : map->sections) {
        table.push_back({ "Map/" + section.name, "" });
        table.push_back({ "Map/LoadMap/" + section.name + "Load", "Trigger" });
    }
    for (const WorldMap::City& city : map->cities) {
        table.push_back({ "Map/Cities/" + city.name, "" });
        table.push_back({ "Map/LoadMap/" + city.name + "Load", "Trigger" });
    }
    for (const WorldMap::Road& road : map->roads)
        table.push_back({ "Ground/Roads/" + road.id, "Road" });

    for (const Expect& expect : table) {
        engine::GameObject* object = scene->Find(expect.path);
        ASSERT_NE(object, nullptr) << expect.path;
        EXPECT_TRUE(object->activeInHierarchy()) << expect.path;
        EXPECT_EQ(engine::Layers::LayerToName(object->Layer()), *expect.layer ? expect.layer : "Default")
            << expect.path;
    }
    for (const WorldMap::Section& section : map->sections) {
        engine::GameObject* zone = scene->Find("Map/LoadMap/" + section.name + "Load");
        auto* box = zone->Get<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        if (const engine::ComponentType* loader = engine::ComponentType::Find("LoadMap")) {
            bool found = false;
            for (const auto& component : zone->Components())
                found = found || &component->Type() == loader;
            EXPECT_TRUE(found) << zone->Path() << " carries LoadMap";
        }
        EXPECT_NE(scene->Find("Map/" + section.name + "/Grass"), nullptr) << section.name << " has grass";
    }
    EXPECT_GT(stats.trees, 1000u);
    EXPECT_EQ(stats.tunnels, 3);
}

TEST_F(WorldBuilderMainTest, RaysDownMeetEveryRoadAtItsHeight)
{
    for (const WorldMap::Road& road : map->roads) {
        game::RoadCurve curve(road.points);
        for (double d = 0.0; d <= curve.Length(); d += 50.0) {
            glm::vec3 p = curve.PositionAt(d);
            bool tunnel = false;
            for (const auto& stretch : road.tunnels)
                tunnel = tunnel || (d >= stretch.start && d <= stretch.end);
            // In a tunnel the ray starts under the arch; elsewhere well above everything.
            glm::vec3 from = p + glm::vec3(0.0f, tunnel ? 3.0f : 80.0f, 0.0f);
            auto hit = engine::Physics::Raycast(
                from, { 0, -1, 0 }, 200.0f, engine::Physics::kDefaultRaycastLayers, engine::TriggerQuery::Ignore);
            ASSERT_TRUE(hit.has_value()) << road.id << " at " << d;
            EXPECT_EQ(engine::Layers::LayerToName(hit->collider->gameObject().Layer()), "Road")
                << road.id << " at " << d << " hit " << HitName(hit);
            EXPECT_NEAR(hit->point.y, p.y, 0.1f) << road.id << " at " << d;
        }
    }
}

TEST_F(WorldBuilderMainTest, GroundUnderTheWholeMap)
{
    for (float x = -7000.0f; x <= 7000.0f; x += 250.0f)
        for (float z = -3000.0f; z <= 3000.0f; z += 250.0f) {
            auto hit = engine::Physics::Raycast({ x, 500.0f, z }, { 0, -1, 0 }, 1000.0f,
                engine::Physics::kDefaultRaycastLayers, engine::TriggerQuery::Ignore);
            ASSERT_TRUE(hit.has_value()) << x << ", " << z;
        }
}

TEST_F(WorldBuilderMainTest, EveryRoadPointIsInsideItsSectionsZone)
{
    for (const WorldMap::Road& road : map->roads) {
        game::RoadCurve curve(road.points);
        for (double d = 0.0; d <= curve.Length(); d += 20.0) {
            glm::vec3 p = curve.PositionAt(d) + glm::vec3(0.0f, 1.5f, 0.0f);
            for (const WorldMap::Section& section : map->sections) {
                if (p.x < section.min.x || p.x > section.max.x || p.z < section.min.y || p.z > section.max.y) continue;
                auto* zone = scene->Find("Map/LoadMap/" + section.name + "Load")->Get<engine::BoxCollider>();
                EXPECT_TRUE(zone->bounds().Contains(p))
                    << road.id << " at " << d << " outside " << section.name << "Load";
            }
        }
    }
}

TEST_F(WorldBuilderMainTest, EveryHighwayLaneLeadsSomewhere)
{
    size_t intoCities = 0;
    for (const WorldMap::Road& road : map->roads) {
        engine::GameObject* group = scene->Find("Traffic/" + road.id);
        ASSERT_NE(group, nullptr) << road.id;
        std::vector<engine::TrafficLane*> lanes = group->GetAllInChildren<engine::TrafficLane>(true);
        EXPECT_EQ(lanes.size(), static_cast<size_t>(2 * road.lanesEachWay)) << road.id;
        for (engine::TrafficLane* lane : lanes) {
            EXPECT_FALSE(lane->next.empty()) << lane->gameObject().Path() << " is a dead end";
            EXPECT_NEAR(lane->speedLimit, road.speedLimit, 1e-3f);
            for (const auto& next : lane->next) {
                ASSERT_NE(next.get(), nullptr);
                float gap = glm::distance(lane->Path().PositionAt(lane->Length()), next->Path().PositionAt(0.0f));
                EXPECT_LT(gap, 12.0f) << lane->gameObject().Path() << " -> " << next->gameObject().Path();
                if (map->FindCity(next->gameObject().Parent()->Name())) ++intoCities;
            }
        }
    }
    EXPECT_GT(intoCities, 0u) << "lanes at the gates go on into the cities' streets";
}

TEST_F(WorldBuilderTest, TheTruckDrivesUnderTheHill)
{
    WorldMap map = TunnelMap();
    Build(map);
    ASSERT_NE(scene->Find("Ground/Tunnels/Pass 1/Tube"), nullptr);
    // The road enters the hill at x = -150 and leaves it at x = 150.
    auto along = engine::Physics::Raycast({ -220.0f, 2.0f, 1.75f }, { 1, 0, 0 }, 440.0f);
    EXPECT_FALSE(along.has_value()) << "the way through is blocked by " << HitName(along)
                                    << " at x = " << (along ? along->point.x : 0.0f);
    auto down = engine::Physics::Raycast({ 0.0f, 3.0f, 0.0f }, { 0, -1, 0 }, 10.0f);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->collider->gameObject().Path(), "Ground/Roads/Pass");
    EXPECT_NEAR(down->point.y, 0.0f, 0.1f);
    auto above = engine::Physics::Raycast({ 0.0f, 200.0f, 0.0f }, { 0, -1, 0 }, 300.0f);
    ASSERT_TRUE(above.has_value());
    EXPECT_GT(above->point.y, 7.5f) << "the hill stays over the tube; hit " << HitName(above);
}

TEST_F(WorldBuilderTest, TheSameMapBuildsTheSameWorld)
{
    auto counts = [](engine::Scene& built) {
        std::map<std::string, size_t> vertices;
        built.ForEachObject([&](engine::GameObject& object) {
            if (auto* renderer = object.Get<engine::MeshRenderer>(); renderer && renderer->mesh())
                vertices[object.Path()] = renderer->mesh()->VertexCount();
        });
        return vertices;
    };
    WorldMap map = TunnelMap();
    Build(map);
    auto other = std::make_unique<engine::Scene>("WorldTestAgain");
    WorldBuilder::Build(*other, map);
    std::map<std::string, size_t> first = counts(*scene);
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(first, counts(*other));
}

TEST_F(WorldBuilderTest, AMissingMapBuildsNothing)
{
    engine::LogCapture capture;
    engine::GameObject* world = scene->CreateObject("World");
    world->SetActive(false);
    world->Add<WorldBuilder>()->map = "world/no-such-map.json";
    world->SetActive(true);
    EXPECT_EQ(capture.Count("world:"), 1u);
    EXPECT_EQ(scene->Find("Map"), nullptr);
    EXPECT_EQ(scene->Find("Ground"), nullptr);
}

} // namespace
