/*
 * Builds worlds from map data and probes them with raycasts, lookups by object path and scans of
 * mesh vertices. One fixture builds a small made-up tunnel map in a fresh scene per test. The
 * other builds the real map once and shares that scene, so its tests must leave it as they find
 * it. Expected places come from the map through RoadCurve and CityPlan, so most checks follow an
 * edited map, while fixed numbers such as the three tunnels have to be changed along with it.
 * Physics has to be synced after a build, before the first ray.
 */
#include "world/build/WorldBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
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
#include "world/build/TunnelBuilder.h"
#include "world/build/WorldSite.h"
#include "world/city/CityPlan.h"
#include "world/map/CityLayout.h"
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
    // 13 points from x = -600 to 600, all at height 0, which makes a road 1200 m long.
    for (int x = -600; x <= 600; x += 100)
        road.points.push_back({ static_cast<float>(x), 0.0f, 0.0f });
    // Tunnel ends are distances along the road and not x positions: 450 lies at x = -150 and 750
    // at x = 150.
    road.tunnels = { { 450.0f, 750.0f } };
    map.roads = { road };
    map.hills = { { { 0.0f, 0.0f }, 400.0f, 40.0f } };
    // The sections meet at x = 0, so the road passes from one into the other inside the tunnel.
    map.sections = { { "Westside", { -1000.0f, -500.0f }, { 0.0f, 500.0f } },
        { "Eastside", { 0.0f, -500.0f }, { 1000.0f, 500.0f } } };
    return map;
}

// Gives the hit object's path, or "nothing" for a miss, so failure messages can name the hit
// without checking it first.
std::string HitName(const std::optional<engine::RaycastHit>& hit)
{
    return hit ? hit->collider->gameObject().Path() : std::string("nothing");
}

/// A live scene with the layer names of the game.
class WorldBuilderTest : public ::testing::Test {
protected:
    // The layer names have to be loaded before a build, because the checks and the ray masks find
    // layers by name.
    WorldBuilderTest() { (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json")); }
    ~WorldBuilderTest() override { scene.reset(); }

    void Build(const WorldMap& map)
    {
        WorldBuilder::Build(*scene, map);
        // No frame runs between building and probing, so the physics world is brought up to date
        // by hand.
        engine::Physics::SyncTransforms();
    }

    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("WorldTest");
};

/// The real map, built once for the suite (it is the slow part).
class WorldBuilderMainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Opened before the map and the scene are made, since both live in the suite's context
        // until TearDownTestSuite closes it.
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
        // The scene is deleted inside the suite's context, so entering comes first and closing
        // comes last.
        suite.Enter();
        delete scene;
        scene = nullptr;
        suite.Close();
    }
    // The context is shared by the suite, so it is entered anew before each test.
    void SetUp() override { suite.Enter(); }

    static inline testing_support::SuiteContext suite;
    // Borrowed from WorldMap::Main and not deleted here, unlike the scene below, which this
    // fixture owns.
    static inline const WorldMap* map = nullptr;
    // A plain pointer, so that the scene is destroyed in TearDownTestSuite and not with the other
    // statics when the program ends.
    static inline engine::Scene* scene = nullptr;
    static inline WorldBuilder::Stats stats;
};

// The fixed rows name roots that have to exist whatever the map holds. The loops add rows for the
// map's own sections, cities and roads, so a new one is checked without touching the table.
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
        // A section makes two objects: "Westside" would need "Map/Westside" for its content and
        // "Map/LoadMap/WestsideLoad" for its zone.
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
        // Whether the zone carries the loader is checked only if that component type is registered
        // in this program. Otherwise the check is left out.
        if (const engine::ComponentType* loader = engine::ComponentType::Find("LoadMap")) {
            bool found = false;
            for (const auto& component : zone->Components())
                found = found || &component->Type() == loader;
            EXPECT_TRUE(found) << zone->Path() << " carries LoadMap";
        }
        EXPECT_NE(scene->Find("Map/" + section.name + "/Grass"), nullptr) << section.name << " has grass";
    }
    EXPECT_GT(stats.trees, 1000u);
    // The tunnel mouth test counts on the same number, with two mouths to a tunnel.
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
            // Triggers are ignored because the loading zones are trigger boxes over the roads and
            // would be hit before the surface.
            auto hit = engine::Physics::Raycast(
                from, { 0, -1, 0 }, 200.0f, engine::Physics::kDefaultRaycastLayers, engine::TriggerQuery::Ignore);
            ASSERT_TRUE(hit.has_value()) << road.id << " at " << d;
            EXPECT_EQ(engine::Layers::LayerToName(hit->collider->gameObject().Layer()), "Road")
                << road.id << " at " << d << " hit " << HitName(hit);
            EXPECT_NEAR(hit->point.y, p.y, 0.1f) << road.id << " at " << d;
        }
    }
}

// Scans the yard in a 1 m grid, keeps the highest ground found and compares that one point, so a
// failure names the worst place and not hundreds of them.
TEST_F(WorldBuilderMainTest, TheGroundLiesWellUnderEveryYard)
{
    // Closer than this, a yard's slab and the grass under it fight in the depth buffer seen from afar.
    constexpr float kDepthRoom = 0.3f;
    // Rays see the terrain layer alone, so they pass through the yard and buildings above it.
    const int terrain = engine::Layers::Mask({ "World" });
    for (const WorldMap::City& city : map->cities) {
        const game::CityPlan plan = game::CityPlan::Make(*map, city, game::CityLayout::Of(*map, city));
        float highest = -1e9f;
        glm::vec2 where(0.0f);
        // The yard is a flat rectangle in the city's own frame, where the second coordinate,
        // called y, is the world's z direction before the city is turned.
        for (float x = plan.yard.min.x; x <= plan.yard.max.x; x += 1.0f)
            for (float z = plan.yard.min.y; z <= plan.yard.max.y; z += 1.0f) {
                const glm::vec3 p = plan.ToWorld({ x, 0.0f, z });
                auto hit = engine::Physics::Raycast({ p.x, 300.0f, p.z }, { 0, -1, 0 }, 600.0f, terrain);
                ASSERT_TRUE(hit.has_value()) << city.name << ": no ground under the yard at " << x << ", " << z;
                if (hit->point.y > highest) {
                    highest = hit->point.y;
                    where = { x, z };
                }
            }
        // With a yard top at 10.0 the ground may reach 9.7 at most. The message prints ground
        // minus yard top, so a negative number means the ground is still below the slab.
        EXPECT_LE(highest, plan.yardHeight - kDepthRoom)
            << city.name << ": the ground comes up to " << highest - plan.yardHeight << " m under the yard's top at ("
            << where.x << ", " << where.y << ") in the city's frame";
    }
}

/// Road samples in 10 m buckets, for finding what is near a road quickly.
class RoadIndex {
public:
    explicit RoadIndex(const WorldMap& map)
    {
        for (const WorldMap::Road& road : map.roads) {
            game::RoadCurve curve(road.points);
            // Samples are 1 m apart, so the nearest one can be up to half a metre along the road
            // from the true nearest point. At 7.6 m this adds less than 0.02 m to the result.
            for (double d = 0.0; d <= curve.Length(); d += 1.0) {
                glm::vec3 p = curve.PositionAt(d);
                bool tunnel = false;
                for (const auto& stretch : road.tunnels)
                    tunnel = tunnel || (d >= stretch.start && d <= stretch.end);
                // Tunnel stretches are left out, because trees and grass may grow on the hill
                // above them.
                if (!tunnel) buckets[Key(p.x, p.z)].push_back({ p.x, p.z });
            }
        }
    }
    /// Metres from `xz` to the nearest open-air road centre line, up to about 10 (more beyond).
    float Distance(glm::vec2 xz) const
    {
        // Also the result when the nine buckets hold no sample, which callers can read as far
        // away.
        float nearest = 1e9f;
        // The point's own bucket and its eight neighbours hold every sample within 10 m, wherever
        // in its bucket the point lies. Samples farther away may be missed.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto found = buckets.find(Key(xz.x + 10.0f * dx, xz.y + 10.0f * dz));
                if (found == buckets.end()) continue;
                for (glm::vec2 p : found->second)
                    nearest = std::min(nearest, glm::distance(p, xz));
            }
        return nearest;
    }

private:
    static int64_t Key(float x, float z)
    {
        // Rounding down keeps buckets equal in size across zero, where a plain cast would merge -3
        // and 3. For x = -3 and z = 25 the key is -1 × 1000003 + 2. The factor is far larger than
        // the z indices of a map this size, so two buckets do not share a key.
        return static_cast<int64_t>(std::floor(x / 10.0f)) * 1000003 + static_cast<int64_t>(std::floor(z / 10.0f));
    }
    std::unordered_map<int64_t, std::vector<glm::vec2>> buckets;
};

TEST_F(WorldBuilderMainTest, NothingGrowsOnAYardOrARoad)
{
    const RoadIndex roads(*map);
    // The paved half width and the gravel edge of a one-lane highway.
    const float pavedReach = 3.5f + 2.5f + 1.6f;
    // Made once up front, since the scan below goes through the plans for every vertex.
    std::vector<game::CityPlan> plans;
    for (const WorldMap::City& city : map->cities)
        plans.push_back(game::CityPlan::Make(*map, city, game::CityLayout::Of(*map, city)));
    size_t looked = 0;
    scene->ForEachObject([&](engine::GameObject& object) {
        auto* renderer = object.Get<engine::MeshRenderer>();
        if (!renderer || !renderer->mesh()) return;
        // The sections' trees, rocks and grass and the towns' trees and tufts.
        const std::string path = object.Path();
        const std::string& name = object.Name();
        // Plants and rocks are recognised by path or name alone, so an object named otherwise is
        // not looked at.
        if (path.find("/Grass/") == std::string::npos && !name.starts_with("Trees ") && !name.starts_with("Rocks "))
            return;
        size_t onYard = 0, onRoad = 0;
        glm::vec3 example(0.0f);
        // Tests vertices and not object positions, so a branch or tuft that reaches over an edge
        // counts even if its object stands elsewhere.
        for (const glm::vec3& local : renderer->mesh()->positions) {
            const glm::vec3 p = object.transform().TransformPoint(local);
            ++looked;
            for (const game::CityPlan& plan : plans) {
                // Yards and streets are upright rectangles in the city's frame, so the point is
                // taken there before the containment checks.
                const glm::vec3 inCity = plan.ToLocal(p);
                if (plan.yard.Contains({ inCity.x, inCity.z })) {
                    ++onYard;
                    example = p;
                }
                for (const game::CityPlan::Street& street : plan.streets)
                    if (street.area.Contains({ inCity.x, inCity.z })) {
                        ++onRoad;
                        example = p;
                    }
            }
            // The highways outside the cities are curves and not rectangles, so they are checked
            // by distance. A vertex may be counted here and for a street as well, which does no
            // harm because both counts must be 0.
            if (roads.Distance({ p.x, p.z }) < pavedReach) {
                ++onRoad;
                example = p;
            }
        }
        EXPECT_EQ(onYard, 0u) << path << " grows on a yard, at " << example.x << ", " << example.z;
        EXPECT_EQ(onRoad, 0u) << path << " grows on a road, at " << example.x << ", " << example.z;
    });
    // Guards the two checks above: if the name filter matched nothing, they would pass without
    // having looked at a single plant.
    EXPECT_GT(looked, 100000u) << "the trees and the grass were all looked at";
}

TEST_F(WorldBuilderMainTest, RoadsLieOnTheGroundOutsideTheirTunnels)
{
    const int terrain = engine::Layers::Mask({ "World" });
    for (const WorldMap::Road& road : map->roads) {
        game::RoadCurve curve(road.points);
        for (double d = 0.0; d <= curve.Length(); d += 10.0) {
            bool tunnel = false;
            // The stretch is widened by 2 m at both ends, since the ground right at a mouth
            // belongs to the tunnel's cutting and does not follow the road.
            for (const auto& stretch : road.tunnels)
                tunnel = tunnel || (d >= stretch.start - 2.0 && d <= stretch.end + 2.0);
            if (tunnel) continue;
            const glm::vec3 p = curve.PositionAt(d);
            // Starts half a metre above the road and sees the terrain only, so of its 10 m it
            // reaches 9.5 m below the surface.
            auto below = engine::Physics::Raycast(p + glm::vec3(0.0f, 0.5f, 0.0f), { 0, -1, 0 }, 10.0f, terrain);
            ASSERT_TRUE(below.has_value()) << road.id << " at " << d << " floats: no ground within 9.5 m under it";
            EXPECT_GT(below->point.y, p.y - 1.0f) << road.id << " at " << d << " stands high over the ground";
            // With the check above, this keeps the ground between 0.1 and 1 m under the road: for
            // a road at height 20, between 19.0 and 19.9.
            EXPECT_LT(below->point.y, p.y - 0.1f) << road.id << " at " << d << " is under the ground";
        }
    }
}

TEST_F(WorldBuilderMainTest, EveryTunnelMouthIsOpenAndHasNoHoleBesideIt)
{
    game::WorldSite site(*scene, *map);
    const std::vector<game::TunnelBuilder::Mouth> mouths = game::TunnelBuilder::Mouths(site);
    ASSERT_EQ(mouths.size(), 6u) << "three tunnels, two ends each";
    for (const game::TunnelBuilder::Mouth& mouth : mouths) {
        SCOPED_TRACE(testing::Message() << "mouth at " << mouth.point.x << ", " << mouth.point.y);
        // Turns the flat outward direction into a world vector, its y becoming z. The vector
        // across the road is the same one turned by a quarter: outward (1, 0) gives across (0, 0,
        // -1).
        const glm::vec3 out(mouth.outward.x, 0.0f, mouth.outward.y);
        const glm::vec3 right(mouth.outward.y, 0.0f, -mouth.outward.x);
        // Set to height 0, so the rays along the lanes run 1 m and 4.5 m over that level, low and
        // high on a truck.
        const glm::vec3 at(mouth.point.x, 0.0f, mouth.point.y);
        // The way in: along both lanes, from 40 m out to 30 m inside, nothing in the way.
        for (float lane : { -1.75f, 1.75f })
            for (float up : { 1.0f, 4.5f }) {
                // Four rays to a mouth, two lanes by two heights. From 40 m outside, a length of
                // 70 m ends 30 m inside.
                const glm::vec3 from = at + out * 40.0f + right * lane + glm::vec3(0.0f, up, 0.0f);
                auto hit = engine::Physics::Raycast(
                    from, -out, 70.0f, engine::Physics::kDefaultRaycastLayers, engine::TriggerQuery::Ignore);
                EXPECT_FALSE(hit.has_value()) << "lane " << lane << " at " << up << " m is blocked by " << HitName(hit)
                                              << " at " << (hit ? hit->distance : 0.0f) << " m";
            }
        // The ground round the mouth is whole: a ray straight down meets something everywhere.
        size_t holes = 0;
        glm::vec3 example(0.0f);
        // A 2 m grid from 25 m inside to 40 m outside, and 20 m past the mouth's reach on both
        // sides, which takes in the seam between the portal and the terrain.
        for (float along = -25.0f; along <= 40.0f; along += 2.0f)
            for (float across = -mouth.reach - 20.0f; across <= mouth.reach + 20.0f; across += 2.0f) {
                const glm::vec3 p = at + out * along + right * across;
                auto hit = engine::Physics::Raycast({ p.x, 300.0f, p.z }, { 0, -1, 0 }, 400.0f,
                    engine::Physics::kDefaultRaycastLayers, engine::TriggerQuery::Ignore);
                if (!hit) {
                    ++holes;
                    // Holds the place relative to the mouth and not in the world: distance out in
                    // x and distance across in z, as the message prints them.
                    example = { along, 0.0f, across };
                }
            }
        EXPECT_EQ(holes, 0u) << "the ground has holes by the mouth, one " << example.x << " m out and " << example.z
                             << " m across";
    }
}

TEST_F(WorldBuilderMainTest, GroundUnderTheWholeMap)
{
    // A coarse net of 57 by 25 rays, 250 m apart. It finds missing pieces of ground, while small
    // gaps are left to the tests that scan finely.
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
                // A section's rectangle is flat, so its y is the world's z. A point on a shared
                // border counts for both sections, and a point outside every section is passed
                // over.
                if (p.x < section.min.x || p.x > section.max.x || p.z < section.min.y || p.z > section.max.y) continue;
                auto* zone = scene->Find("Map/LoadMap/" + section.name + "Load")->Get<engine::BoxCollider>();
                // The box is tested in three dimensions with a point 1.5 m above the road, so a
                // zone that is too low on a climbing road fails as well.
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
        // One lane each way makes two lanes in the road's group.
        EXPECT_EQ(lanes.size(), static_cast<size_t>(2 * road.lanesEachWay)) << road.id;
        for (engine::TrafficLane* lane : lanes) {
            EXPECT_FALSE(lane->next.empty()) << lane->gameObject().Path() << " is a dead end";
            EXPECT_NEAR(lane->speedLimit, road.speedLimit, 1e-3f);
            for (const auto& next : lane->next) {
                ASSERT_NE(next.get(), nullptr);
                // Measures from the end of this lane to the start of the next, so a link to a lane
                // that begins elsewhere or runs the wrong way shows as a large gap.
                float gap = glm::distance(lane->Path().PositionAt(lane->Length()), next->Path().PositionAt(0.0f));
                EXPECT_LT(gap, 12.0f) << lane->gameObject().Path() << " -> " << next->gameObject().Path();
                // A lane belongs to a city if its parent object bears the city's name. The total
                // must not be 0, or the highways would be cut off from the streets.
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
    // The ray runs 2 m up in one lane from x = -220 to 220, which is 70 m beyond both mouths, so
    // portals and tube are covered in one go.
    EXPECT_FALSE(along.has_value()) << "the way through is blocked by " << HitName(along)
                                    << " at x = " << (along ? along->point.x : 0.0f);
    // Starts 3 m up, inside the tube, so the first thing below has to be the road and not the hill
    // or the arch.
    auto down = engine::Physics::Raycast({ 0.0f, 3.0f, 0.0f }, { 0, -1, 0 }, 10.0f);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->collider->gameObject().Path(), "Ground/Roads/Pass");
    EXPECT_NEAR(down->point.y, 0.0f, 0.1f);
    auto above = engine::Physics::Raycast({ 0.0f, 200.0f, 0.0f }, { 0, -1, 0 }, 300.0f);
    ASSERT_TRUE(above.has_value());
    // A ray from high above has to stop on something over 7.5 m. Had the hill been cut open for
    // the tunnel, it would fall through to the road at 0.
    EXPECT_GT(above->point.y, 7.5f) << "the hill stays over the tube; hit " << HitName(above);
}

TEST_F(WorldBuilderTest, TheSameMapBuildsTheSameWorld)
{
    // Reduces a scene to the vertex count at each object path. Two objects with the same path
    // share one entry, and the later one's count stays.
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
    // Makes sure there is something to compare, since two empty worlds would be equal too.
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(first, counts(*other));
}

TEST_F(WorldBuilderTest, AMissingMapBuildsNothing)
{
    engine::LogCapture capture;
    engine::GameObject* world = scene->CreateObject("World");
    // Switched off while the component is added, so that the map's path is in place before
    // activation starts the build.
    world->SetActive(false);
    world->Add<WorldBuilder>()->map = "world/no-such-map.json";
    world->SetActive(true);
    // A map that cannot be loaded has to be reported exactly once, and none of the roots may be
    // left half made.
    EXPECT_EQ(capture.Count("world:"), 1u);
    EXPECT_EQ(scene->Find("Map"), nullptr);
    EXPECT_EQ(scene->Find("Ground"), nullptr);
}

} // namespace
