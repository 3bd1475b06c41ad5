/*
 * Builds towns into a scene and measures the result from outside: objects found by path, rays cast
 * onto roads and buildings, and box footprints compared in the city's own frame. The fixture's
 * Build makes the parent roots, computes the layout, runs the builder and sets the scene live;
 * CheckCity relies on all of that having happened. A hand-made map gives a small known case, and
 * the loaded map puts its cities through the same checks. The other tests skip Build and look at
 * mesh vertices or at the plan alone.
 */
#include "world/city/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jobs/RepairAndGas.h"
#include "jobs/SetCity.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "world/city/CityPlan.h"
#include "world/map/CityLayout.h"
#include "world/map/RoadCurve.h"
#include "world/map/WorldMap.h"

namespace {

using game::CityBuilder;
using game::CityLayout;
using game::CityPlan;
using game::WorldMap;

/// A small country: Vancouver with its gate node, a junction, and Calgary 3 km down the road.
WorldMap HandMadeMap(uint32_t seed = 11, const std::string& style = "metro")
{
    WorldMap map;
    map.kmPerMetre = 0.1f;
    const float heading = 35.0f;
    const glm::vec2 centre { -500.0f, 200.0f };
    const glm::vec2 forward { std::sin(glm::radians(heading)), std::cos(glm::radians(heading)) };
    map.cities.push_back({ "Vancouver", centre, heading, style, seed });
    map.cities.push_back({ "Calgary", { 2600.0f, 200.0f }, 270.0f, "prairie", 3 });
    // Heading 0 points along +z. At 35 degrees forward is about (0.574, 0.819), so 320 m from the
    // centre puts the gate near (-316.5, 462.1).
    const glm::vec2 gate = centre + forward * 320.0f;
    map.nodes = { { "Vancouver", gate }, { "J1", { 1000.0f, 400.0f } }, { "Calgary", { 2300.0f, 200.0f } } };
    // Starts exactly on the gate node at height 0, because CheckCity compares the main street's
    // end with the node's position and with the height of the road's first point.
    map.roads.push_back(
        { "A1", "Vancouver", "J1", { { gate.x, 0.0f, gate.y }, { 1000.0f, 0.0f, 400.0f } }, 1, 90.0f, {} });
    map.roads.push_back(
        { "A2", "J1", "Calgary", { { 1000.0f, 0.0f, 400.0f }, { 2300.0f, 0.0f, 200.0f } }, 1, 90.0f, {} });
    return map;
}

class CityBuilderTest : public ::testing::Test {
protected:
    // The checks and ray masks look layers up by name, so the names have to be loaded before a
    // test builds or casts.
    CityBuilderTest() { engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json")); }
    ~CityBuilderTest() override { scene.reset(); }

    /// Makes the roots the world builder makes, builds `city` into them and activates the tree.
    void Build(const WorldMap& map, const WorldMap::City& city)
    {
        // Walks the path one part at a time, reusing an object that exists at the path so far and
        // creating it under the last one otherwise. "Areas/Cities" and "Areas/SpawnPoints"
        // therefore share a single "Areas", and the last part's object is returned.
        auto root = [&](const std::string& path) {
            engine::GameObject* parent = nullptr;
            std::string built;
            size_t start = 0;
            for (;;) {
                size_t slash = path.find('/', start);
                std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                built += (built.empty() ? "" : "/") + part;
                engine::GameObject* found = scene->Find(built);
                parent = found ? found : scene->CreateObject(part, parent);
                if (slash == std::string::npos) return parent;
                start = slash + 1;
            }
        };
        game::CityParents parents { root("Map/Cities/" + city.name), root("Areas/Cities"), root("Areas/DeliverAreas"),
            root("Areas/SpawnPoints"), root("Ground"), root("Traffic") };
        layout = CityLayout::Of(map, city);
        CityBuilder::Build(*scene, map, city, layout, parents);
        scene->SetLive(true);
        // Brings physics up to date with the placed objects before the checks cast rays at them.
        engine::Physics::SyncTransforms();
    }

    /// The world height a ray straight down meets a "Road" collider at, or NaN.
    static float RoadHeight(glm::vec2 xz)
    {
        // Covers heights from 200 down to -200. A miss gives NaN, which fails EXPECT_NEAR whatever
        // the expected height, so a hole in the road cannot pass as a match.
        auto hit
            = engine::Physics::Raycast({ xz.x, 200.0f, xz.y }, { 0, -1, 0 }, 400.0f, engine::Layers::Mask({ "Road" }));
        return hit ? hit->point.y : std::nanf("");
    }

    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("CityTest");
    // Set by Build together with the scene; the checks compare the two, so both must come from the
    // same call.
    CityLayout layout;
};

// One row of the table of required objects. The path must exist; an empty tag, layer or component
// means that property is not checked.
struct Expected {
    std::string path;
    std::string tag;
    std::string layer;
    std::string component;
};

// Paths are made from the city's name, for example "Map/Cities/Calgary/CalgaryRepair/Jobs". Only
// Vancouver's truck spawn carries the "SpawnPoint" tag; the other cities' must be "Untagged".
std::vector<Expected> CityObjects(const std::string& c)
{
    return {
        // path                                          tag            layer       component
        { "Map/Cities/" + c + "/" + c + "Repair/Jobs", "", "Trigger", "OpenJobList" },
        { "Map/Cities/" + c + "/" + c + "Repair/RepairShop", "", "Trigger", "RepairAndGas" },
        { "Map/Cities/" + c + "/" + c + "Repair/FuelPump", "", "Trigger", "RepairAndGas" },
        { "Map/Cities/" + c + "/Grass", "", "Tree", "" },
        { "Map/Cities/" + c + "/Buildings", "", "Buildings", "" },
        { "Areas/Cities/" + c, "", "Trigger", "SetCity" },
        { "Areas/DeliverAreas/" + c, "", "Trigger", "DeliverArea" },
        { "Areas/DeliverAreas/" + c + "/ParkPoint", "", "", "" },
        { "Areas/SpawnPoints/" + c + "/TrailerSpawn", "", "", "" },
        { "Areas/SpawnPoints/" + c + "/TruckSpawn", c == "Vancouver" ? "SpawnPoint" : "Untagged", "", "" },
        { "Ground/" + c + "Streets", "", "Road", "MeshCollider" },
        { "Traffic/" + c + "/MainIn", "", "Traffic", "TrafficLane" },
        { "Traffic/" + c + "/MainOut", "", "Traffic", "TrafficLane" },
    };
}

// Matches on the type's name, so the table can list components as plain strings.
bool HasComponent(const engine::GameObject& object, const std::string& type)
{
    for (const auto& component : object.Components())
        if (component->Type().Name() == type) return true;
    return false;
}

// Checks one built city against everything the game and the truck rely on.
void CheckCity(engine::Scene& scene, const WorldMap& map, const WorldMap::City& city, const CityLayout& layout,
    const std::function<float(glm::vec2)>& roadHeight)
{
    const std::string& c = city.name;
    SCOPED_TRACE(c);
    for (const Expected& e : CityObjects(c)) {
        // A failed ASSERT leaves CheckCity only, so a loop over cities still goes on to the next
        // one. Once this loop is through, later lookups of the same paths can be dereferenced
        // without another check.
        const engine::GameObject* object = scene.Find(e.path);
        ASSERT_NE(object, nullptr) << e.path << " is missing";
        if (!e.tag.empty()) {
            EXPECT_EQ(object->Tag(), e.tag) << e.path;
        }
        if (!e.layer.empty()) {
            EXPECT_EQ(engine::Layers::LayerToName(object->Layer()), e.layer) << e.path;
        }
        if (!e.component.empty()) {
            EXPECT_TRUE(HasComponent(*object, e.component)) << e.path << " has no " << e.component;
        }
    }

    // The park point lies inside the delivery area's box, and a trailer parked nose to the gate
    // stands opposite the spot, which is what the park spot counts as parked.
    engine::GameObject* area = scene.Find("Areas/DeliverAreas/" + c);
    engine::GameObject* park = scene.Find("Areas/DeliverAreas/" + c + "/ParkPoint");
    // In the area's own space the test is a comparison with half the box size on each axis,
    // whatever way the area is turned. It takes the box as centred on the area's origin.
    const glm::vec3 inArea = area->transform().InverseTransformPoint(park->transform().position());
    const glm::vec3 half = area->Get<engine::BoxCollider>()->size * 0.5f;
    EXPECT_LE(std::abs(inArea.x), half.x);
    EXPECT_LE(std::abs(inArea.y), half.y + 0.01f) << "on the ground is inside";
    EXPECT_LE(std::abs(inArea.z), half.z);
    // DeltaAngle gives the shortest signed turn, so yaws of 10 and 200 differ by 170 in size, not
    // 190. Over 120 means facing within 60 degrees of exactly opposite.
    const float turn = engine::Math::DeltaAngle(
        engine::Math::Yaw(park->transform().rotation()), engine::Math::Yaw(layout.parkRotation));
    EXPECT_GT(std::abs(turn), 120.0f);

    // Spawn points stand on the yard pad, at its height.
    for (const char* spawn : { "TrailerSpawn", "TruckSpawn" }) {
        const glm::vec3 p = scene.Find("Areas/SpawnPoints/" + c + "/" + spawn)->transform().position();
        EXPECT_NEAR(roadHeight({ p.x, p.z }), layout.yardCentre.y, 0.01f) << spawn;
        EXPECT_NEAR(p.y, layout.yardCentre.y, 0.05f) << spawn;
    }

    // The main street ends on the gate node, at the highway's height: no step.
    const WorldMap::Node* gate = map.FindNode(c);
    ASSERT_NE(gate, nullptr);
    const glm::vec3 end = layout.mainStreet.back();
    // Points from the gate back along the street. The height is sampled 0.3 m inside the end,
    // since a ray on the very edge of the mesh could miss it.
    const glm::vec3 back = glm::normalize(layout.mainStreet.front() - end);
    EXPECT_NEAR(glm::distance(glm::vec2(end.x, end.z), gate->position), 0.0f, 0.5f);
    EXPECT_NEAR(roadHeight(glm::vec2(end.x + back.x * 0.3f, end.z + back.z * 0.3f)), end.y, 0.02f);
    // A road may run either way: one leaving the city meets the gate with its first point, one
    // arriving with its last.
    for (const WorldMap::Road& road : map.roads) {
        if (road.from == c) {
            EXPECT_NEAR(road.points.front().y, end.y, 0.05f) << road.id;
        }
        if (road.to == c) {
            EXPECT_NEAR(road.points.back().y, end.y, 0.05f) << road.id;
        }
    }

    // The two stations are a repair shop and a fuel pump, with prices near 1.
    auto* repair = scene.Find("Map/Cities/" + c + "/" + c + "Repair/RepairShop")->Get<game::RepairAndGas>();
    auto* fuel = scene.Find("Map/Cities/" + c + "/" + c + "Repair/FuelPump")->Get<game::RepairAndGas>();
    ASSERT_TRUE(repair && fuel);
    EXPECT_EQ(repair->Type, "Repair");
    EXPECT_NE(fuel->Type, "Repair");
    for (const game::RepairAndGas* s : { repair, fuel }) {
        EXPECT_GE(s->price, 0.8f);
        EXPECT_LE(s->price, 1.2f);
    }
    auto* zone = scene.Find("Areas/Cities/" + c)->Get<game::SetCity>();
    ASSERT_NE(zone, nullptr);
    EXPECT_FALSE(zone->jobs.empty()) << "the job board has destinations";

    // Buildings keep off the main street, the yard and the stations' volumes (footprints in
    // the city's frame, where the buildings' colliders are laid out).
    const CityPlan plan = CityPlan::Make(map, city, layout);
    std::vector<std::pair<std::string, CityPlan::Rect>> open;
    const glm::vec3 first = plan.ToLocal(layout.mainStreet.front()), last = plan.ToLocal(layout.mainStreet.back());
    // The street's start is used as the low corner and its gate end as the high one, which relies
    // on the street running towards +z in the city's frame.
    open.push_back({ "main street", { { -CityPlan::kMainHalfWidth, first.z }, { CityPlan::kMainHalfWidth, last.z } } });
    // The frame's origin is the middle of the yard.
    open.push_back({ "yard", CityPlan::Rect::Around({ 0.0f, 0.0f }, layout.yardSize) });
    for (const char* station : { "Jobs", "RepairShop", "FuelPump" }) {
        engine::GameObject* volume = scene.Find("Map/Cities/" + c + "/" + c + "Repair/" + station);
        const glm::vec3 centre = plan.ToLocal(volume->transform().position());
        const glm::vec3 size = volume->Get<engine::BoxCollider>()->size;
        open.push_back({ station, CityPlan::Rect::Around({ centre.x, centre.z }, { size.x, size.z }) });
    }
    engine::GameObject* colliders = scene.Find("Map/Cities/" + c + "/Buildings/Colliders");
    ASSERT_NE(colliders, nullptr);
    // With the same yaw as the plan, the boxes' x and z sizes can be used directly as footprints
    // below, with no turning.
    EXPECT_NEAR(engine::Math::DeltaAngle(engine::Math::Yaw(colliders->transform().rotation()), plan.yaw), 0.0f, 0.01f);
    const auto boxes = colliders->GetAll<engine::BoxCollider>();
    EXPECT_GE(boxes.size(), 20u) << "a town, not a hamlet";
    for (const engine::BoxCollider* box : boxes) {
        // The box centre is local to the colliders object, so it goes through world space to reach
        // the city's frame.
        const glm::vec3 centre = plan.ToLocal(colliders->transform().TransformPoint(box->center));
        const CityPlan::Rect footprint = CityPlan::Rect::Around({ centre.x, centre.z }, { box->size.x, box->size.z });
        for (const auto& [name, rect] : open)
            EXPECT_FALSE(footprint.Overlaps(rect))
                << "a building at (" << centre.x << ", " << centre.z << ") stands on the " << name;
    }

    // The yard is open to the sky: from anywhere on it but its edge, nothing of the town stands
    // higher than 35 degrees above the horizon, whichever way one looks.
    const CityPlan::Rect inner = plan.yard.Grown(-12.0f);
    const int buildingsMask = engine::Layers::Mask({ "Buildings" });
    int blocked = 0;
    glm::vec3 example(0.0f);
    // Steps of a quarter of the size give five positions on each axis, 25 in all. The extra 0.01
    // keeps the last one when rounding carries it just past the edge.
    for (float x = inner.min.x; x <= inner.max.x + 0.01f; x += inner.Size().x / 4.0f)
        for (float z = inner.min.y; z <= inner.max.y + 0.01f; z += inner.Size().y / 4.0f)
            for (int k = 0; k < 16; ++k) {
                // Sixteen steps of 22.5 degrees go once round the horizon. One elevation is
                // enough, because a building that rises from the ground above 35 degrees also
                // crosses the ray at 35.
                const float turn = glm::radians(22.5f * static_cast<float>(k)), up = glm::radians(35.0f);
                const glm::vec3 from = plan.ToWorld({ x, plan.yardHeight + 0.5f, z });
                // The direction has length 1, so 400 is a distance in metres. As tan 35 is about
                // 0.70, a wall 20 m away blocks the ray once it rises some 14 m above the ray's
                // start.
                const glm::vec3 way = plan.rotation
                    * glm::vec3(std::sin(turn) * std::cos(up), std::sin(up), std::cos(turn) * std::cos(up));
                if (auto hit
                    = engine::Physics::Raycast(from, way, 400.0f, buildingsMask, engine::TriggerQuery::Ignore)) {
                    // Counts the hits and keeps the last as an example, so a failure prints one
                    // message instead of up to 400.
                    ++blocked;
                    example = plan.ToLocal(hit->point);
                }
            }
    EXPECT_EQ(blocked, 0) << "a building towers over the yard, met at (" << example.x << ", " << example.y << ", "
                          << example.z << ") in the city's frame";

    // The whole city draws in a few calls: one per material per part.
    size_t renderers = 0;
    for (const char* part : { "Map/Cities/", "Ground/" }) {
        // The street meshes hang under "Ground/<city>Streets" and the rest under
        // "Map/Cities/<city>", so the suffix is added for the ground part only.
        engine::GameObject* top = scene.Find(std::string(part) + c + (part[0] == 'G' ? "Streets" : ""));
        ASSERT_NE(top, nullptr);
        renderers += top->GetAllInChildren<engine::MeshRenderer>(true).size();
    }
    EXPECT_LT(renderers, 40u);
}

// Runs the full check on a map whose gate, heading and roads are known, independent of the loaded
// map data.
TEST_F(CityBuilderTest, HandMadeCityHasEverythingTheGameAndTheTruckNeed)
{
    const WorldMap map = HandMadeMap();
    Build(map, map.cities[0]);
    CheckCity(*scene, map, map.cities[0], layout, RoadHeight);
}

TEST_F(CityBuilderTest, EveryCityOfTheRealMap)
{
    auto loaded = WorldMap::Load();
    ASSERT_TRUE(loaded) << loaded.error();
    for (const WorldMap::City& city : loaded->cities) {
        // Each city starts from an empty scene, and the one before is destroyed here, so Build
        // creates the shared roots afresh.
        scene = std::make_unique<engine::Scene>("CityTest");
        Build(*loaded, city);
        CheckCity(*scene, *loaded, city, layout, RoadHeight);
    }
}

/// Every vertex of every mesh of a built city, hashed in order.
size_t GeometryHash(const WorldMap& map)
{
    engine::Scene scene("Hash", false);
    engine::GameObject* section = scene.CreateObject("Section");
    engine::GameObject* ground = scene.CreateObject("Ground");
    // Only the section and ground roots are given; the other parents are null, as just the meshes
    // under these two matter here.
    CityBuilder::Build(scene, map, map.cities[0], CityLayout::Of(map, map.cities[0]),
        { section, nullptr, nullptr, nullptr, ground, nullptr });
    size_t hash = 0;
    // Multiplying the running hash before each vertex makes the order count, and the shifts keep
    // equal x and y values from cancelling out. The result depends on the standard library's float
    // hash, so it is only good for comparing within one run.
    scene.ForEachObject([&](engine::GameObject& object) {
        if (auto* renderer = object.Get<engine::MeshRenderer>())
            for (const glm::vec3& p : renderer->mesh()->positions)
                hash = hash * 1000003u ^ std::hash<float>()(p.x) ^ (std::hash<float>()(p.y) << 1)
                    ^ (std::hash<float>()(p.z) << 2);
    });
    return hash;
}

// Builds seed 11 twice to show that nothing but the map feeds the geometry, then changes only the
// seed to show that it does have an effect.
TEST_F(CityBuilderTest, TheSameSeedBuildsTheSameCityAndAnotherSeedAnother)
{
    EXPECT_EQ(GeometryHash(HandMadeMap(11)), GeometryHash(HandMadeMap(11)));
    EXPECT_NE(GeometryHash(HandMadeMap(11)), GeometryHash(HandMadeMap(12)));
}

TEST_F(CityBuilderTest, EveryStyleBuildsItsOwnTown)
{
    for (const char* style : { "coastal", "mountain", "prairie", "metro", "old", "harbour" }) {
        SCOPED_TRACE(style);
        const WorldMap map = HandMadeMap(11, style);
        // The plan is enough here: buildings are compared as footprints, so no scene is built.
        const CityPlan plan = CityPlan::Make(map, map.cities[0], CityLayout::Of(map, map.cities[0]));
        EXPECT_GE(plan.buildings.size(), 20u);
        // Starting j after i tests each pair once and never a building against itself; 20
        // buildings make 190 pairs.
        for (size_t i = 0; i < plan.buildings.size(); ++i)
            for (size_t j = i + 1; j < plan.buildings.size(); ++j)
                EXPECT_FALSE(plan.buildings[i].footprint.Overlaps(plan.buildings[j].footprint))
                    << "buildings " << i << " and " << j;
    }
}

/// Metres from `point` to the nearest point of `rect`; 0 inside.
float DistanceTo(const CityPlan::Rect& rect, glm::vec2 point)
{
    // On each axis at most one of the two differences is positive, and it is the gap to that side.
    // For a rect from (0, 0) to (10, 10) and the point (13, -4) the gaps are 3 and 4, so the
    // distance is 5.
    return glm::length(glm::max(glm::max(rect.min - point, point - rect.max), glm::vec2(0.0f)));
}

TEST_F(CityBuilderTest, EveryBuildingOfTheRealMapStandsOnItsOwnLot)
{
    auto loaded = WorldMap::Load();
    ASSERT_TRUE(loaded) << loaded.error();
    // A one-lane highway's pavement and gravel edge reach this far from its centre line, with room.
    const float highwayReach = 3.5f + 2.5f + 1.6f + 2.0f;
    for (const WorldMap::City& city : loaded->cities) {
        SCOPED_TRACE(city.name);
        const CityLayout cityLayout = CityLayout::Of(*loaded, city);
        const CityPlan plan = CityPlan::Make(*loaded, city, cityLayout);
        // Ground that has to stay free, in the city's frame. The yard gate's strip is centred 10 m
        // beyond the yard's edge and 20 m long, so it starts right at the fence line and keeps the
        // way out clear.
        std::vector<std::pair<std::string, CityPlan::Rect>> open {
            // what                       where (the city's frame)
            { "yard and its fence", plan.yard.Grown(1.0f) },
            { "yard gate", CityPlan::Rect::Around({ 0.0f, plan.yard.max.y + 10.0f }, { CityPlan::kFenceGate, 20.0f }) },
            { "job board", plan.jobBoard },
            { "repair shop", plan.repair.volume },
            { "repair apron", plan.repair.apron },
            { "fuel pump", plan.fuel.volume },
            { "fuel canopy", plan.fuel.building },
            { "fuel apron", plan.fuel.apron },
        };
        // Each street is widened by its own sidewalk, so a building may not stand on the pavement
        // either.
        for (size_t i = 0; i < plan.streets.size(); ++i)
            open.push_back({ "street " + std::to_string(i), plan.streets[i].area.Grown(plan.streets[i].sidewalk) });
        // The company office takes index 0, which moves the planned buildings up by one: footprint
        // 5 is building 4 in the messages.
        std::vector<CityPlan::Rect> footprints { plan.company };
        for (const CityPlan::Building& b : plan.buildings)
            footprints.push_back(b.footprint);
        open.push_back({ "company office", plan.company });

        std::vector<glm::vec2> highway;
        for (const WorldMap::Road& road : loaded->roads) {
            game::RoadCurve curve(road.points);
            // A sample every 2 m leaves the nearest one at most 1 m along from the true nearest
            // point between samples. At 9.6 m on a straight road that adds only about 0.05 m to
            // the measured distance.
            for (double d = 0.0; d <= curve.Length(); d += 2.0) {
                const glm::vec3 p = plan.ToLocal(curve.PositionAt(d));
                // Drops samples far from the town, so each footprint is measured against nearby
                // road only.
                if (std::abs(p.x) < 600.0f && std::abs(p.z) < 900.0f) highway.push_back({ p.x, p.z });
            }
        }
        for (size_t i = 0; i < footprints.size(); ++i) {
            const CityPlan::Rect& f = footprints[i];
            const std::string what = i == 0 ? "the company office" : "building " + std::to_string(i - 1);
            for (const auto& [name, rect] : open) {
                // The office is also in the open list, to keep buildings off it, and must not be
                // tested against itself.
                if (i == 0 && name == "company office") continue;
                EXPECT_FALSE(f.Overlaps(rect))
                    << what << " at (" << f.Centre().x << ", " << f.Centre().y << ") stands on the " << name;
            }
            for (size_t j = i + 1; j < footprints.size(); ++j)
                EXPECT_FALSE(f.Overlaps(footprints[j])) << what << " and building " << j - 1 << " overlap";
            // Stays at this huge value when no highway sample is near the town, and the check then
            // passes.
            float nearest = 1e9f;
            for (glm::vec2 p : highway)
                nearest = std::min(nearest, DistanceTo(f, p));
            EXPECT_GT(nearest, highwayReach)
                << what << " at (" << f.Centre().x << ", " << f.Centre().y << ") stands on a highway";
        }
    }
}

} // namespace
