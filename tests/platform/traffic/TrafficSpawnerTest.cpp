/*
 * Runs the traffic spawner in a loaded world and on a single straight lane, and checks how many
 * vehicles it keeps around its centre, where it puts them and that it reuses them. The long test
 * steps the world and compares each driving vehicle with its state one step earlier to find
 * placements, red lights run, overlaps and vehicles off their lane. The lane tests get an inactive
 * spawner, change its settings and then switch it on. Vehicles that leave the radius are switched
 * off but stay in the spawner's list, so the tests separate listed vehicles from driving ones.
 */
#include "platform/traffic/TrafficSpawner.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/traffic/TrafficFixture.h"
#include "support/ProgramRun.h"

using engine::TrafficCar;
using engine::TrafficLane;
using engine::TrafficSignal;
using engine::TrafficSpawner;
using traffic_test::Overlap;
using traffic_test::PlanOf;

namespace {

class TrafficSpawnerTest : public traffic_test::TrafficFixture {
protected:
    // Vehicles() also lists vehicles that are switched off and waiting for reuse, so this keeps
    // only those on the road now.
    static std::vector<TrafficCar*> Driving(const TrafficSpawner& spawner)
    {
        std::vector<TrafficCar*> active;
        for (TrafficCar* car : spawner.Vehicles())
            if (car->isActiveAndEnabled()) active.push_back(car);
        return active;
    }
    /// A straight lane 1000 m along +z with a spawner of cars at its middle.
    TrafficSpawner* LaneWithSpawner()
    {
        Lane("Lane", StraightRoad("Road", 1000.0f));
        engine::GameObject* truck = scene->CreateObject("Truck");
        truck->transform().SetPosition({ 0, 0, 500 });
        // As a child of the truck the spawner sits at z = 500, with 500 m of lane on either side.
        engine::GameObject* object = scene->CreateObject("TrafficSpawner", truck);
        // Returned inactive, so each test can change the settings before the spawner first runs.
        // The caller has to switch it on.
        object->SetActive(false);
        auto* spawner = object->Add<TrafficSpawner>();
        spawner->templates = { "Traffic/Car" };
        spawner->minSpawnDistance = 20.0f;
        return spawner;
    }
};

/// Where a vehicle's front was along its lane in the previous step.
struct Front {
    // Null until the vehicle has been seen once, which makes its first appearance count as a
    // placement.
    const TrafficLane* lane = nullptr;
    // Metres along the lane to the front of the vehicle, wrapped to the lane's length on a loop.
    float coordinate = 0.0f;
    glm::vec3 position { 0.0f };
};

TEST_F(TrafficSpawnerTest, FortyVehiclesDriveTheCheckWorldForTenMinutes)
{
    engine::Scene& loaded = LoadWorld();
    auto* spawner = loaded.FindOfType<TrafficSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->maxVehicles, 40);
    // A radius smaller than the world, so that vehicles keep driving out of it and coming back.
    spawner->spawnRadius = 180.0f;
    const glm::vec3 centre = spawner->transform().position();

    // Keyed by the vehicle's id, and entries stay while a vehicle is switched off. When it
    // returns, its old position is still there to compare with.
    std::map<uint32_t, Front> fronts;
    int overlaps = 0, offLane = 0, redRuns = 0, badPlacements = 0, waitsAtRed = 0, placements = 0;
    int leastAround = 1000, mostAround = 0;
    // Ten minutes of game time; three under the sanitizers, which run it several times slower
    // (still long enough for vehicles to leave the radius and come back).
    const float seconds = testing_support::kSanitized ? 180.0f : 600.0f;
    const int steps = static_cast<int>(seconds / kStep);
    for (int step = 0; step < steps; ++step) {
        Step();
        std::vector<TrafficCar*> cars = Driving(*spawner);
        ASSERT_LE(spawner->Vehicles().size(), 40u);

        for (TrafficCar* car : cars) {
            const TrafficLane* lane = car->lane.get();
            ASSERT_NE(lane, nullptr) << car->gameObject().Path() << " drives without a lane";
            float length = lane->Length();
            // Stop lines are judged by the front of the vehicle, not by its own reference point.
            // On a loop the front can pass the seam first: on a 200 m ring 201 becomes 1.
            float front = car->distance + car->FrontExtent();
            if (lane->Loops()) front = engine::Math::Repeat(front, length);
            glm::vec3 at = car->transform().position();
            Front& before = fronts[car->Id().index];
            // More than 2 m in one step is taken as being put down, not as driving.
            bool moved = before.lane && glm::distance(before.position, at) > 2.0f;
            if (moved || !before.lane) {
                // Put down by the spawner: out of the player's way and inside the radius.
                ++placements;
                // Distances are checked with 1 m of slack at both limits, and only in the step in
                // which the vehicle appears.
                float away = glm::distance(at, centre);
                if (away < spawner->minSpawnDistance - 1.0f || away > spawner->spawnRadius + 1.0f) ++badPlacements;
            } else if (before.lane == lane) {
                // On a loop the coordinate falls by nearly a whole length at the seam. From 199 to
                // 1 on a 200 m ring is a drop of 198, more than half the length, so it counts as
                // going round and not as rolling back.
                bool wrapped = front < before.coordinate - length * 0.5f;
                for (const TrafficLane::Stop& stop : lane->Stops()) {
                    // The stretch driven excludes the old front and includes the new one, so a
                    // stop line exactly under the front counts in one step only. After a wrap the
                    // stretch has two parts: beyond the old front, and from the seam up to the new
                    // one.
                    bool crossed = wrapped ? (stop.distance > before.coordinate || stop.distance <= front)
                                           : (stop.distance > before.coordinate && stop.distance <= front);
                    // The lane's stop holds only an index into its light's list, and the signal
                    // group is kept there.
                    int group = stop.light->stops[static_cast<size_t>(stop.index)].group;
                    if (crossed && stop.light->State(group) == TrafficSignal::Red) ++redRuns;
                    float ahead = stop.distance - front;
                    // Counted per step, so one waiting vehicle adds many. The total only has to be
                    // above zero, to show that vehicles did meet red lights and that finding no
                    // red runs means something.
                    if (car->speed < 0.1f && ahead > 0.0f && ahead < 4.0f
                        && stop.light->State(group) == TrafficSignal::Red)
                        ++waitsAtRed;
                }
            }
            // before refers into the map, so this stores the state for the next step. It has to
            // come after the comparisons above.
            before = { lane, front, at };
        }

        // Comparing all pairs is costly, so it happens every fifth step, and pairs more than 40 m
        // apart are passed over.
        if (step % 5 == 0)
            for (size_t i = 0; i < cars.size(); ++i)
                for (size_t j = i + 1; j < cars.size(); ++j) {
                    if (glm::distance(cars[i]->transform().position(), cars[j]->transform().position()) > 40.0f)
                        continue;
                    for (const traffic_test::Rect& a : PlanOf(*cars[i]))
                        for (const traffic_test::Rect& b : PlanOf(*cars[j]))
                            if (Overlap(a, b)) {
                                // Only the first overlap is described. The rest are counted, so
                                // one fault does not flood the output.
                                if (overlaps++ == 0)
                                    ADD_FAILURE()
                                        << cars[i]->gameObject().Name() << " and " << cars[j]->gameObject().Name()
                                        << " overlap at " << step * kStep << " s";
                            }
                }

        if (step % 50 == 0) {
            // On the lane: the right distance from the road's centre line, heading its way.
            for (TrafficCar* car : cars) {
                const TrafficLane* lane = car->lane.get();
                const engine::Spline* road = lane->road.get();
                glm::vec3 at = car->transform().position();
                float t = road->NearestParameterWorld(at);
                glm::vec3 centreLine = road->WorldPositionAt(t);
                // Height is left out, so a slope does not change the measured distance.
                float aside = glm::distance(glm::vec2(at.x, at.z), glm::vec2(centreLine.x, centreLine.z));
                // The road's tangent is turned round for a reverse lane. A dot product of 0.95
                // allows about 18 degrees between vehicle and lane.
                float heading
                    = glm::dot(car->transform().forward(), road->WorldTangentAt(t) * (lane->reverse ? -1.0f : 1.0f));
                if (std::abs(aside - lane->offset) > 0.4f || heading < 0.95f) {
                    if (offLane++ == 0)
                        ADD_FAILURE() << car->gameObject().Name() << " off its lane at " << step * kStep
                                      << " s: " << aside << " m from the centre line, heading " << heading;
                }
            }
            int around = spawner->CountAround();
            mostAround = std::max(mostAround, around);
            // The minimum is taken from 60 s on, so the time in which the traffic builds up does
            // not count.
            if (step * kStep >= 60.0f) leastAround = std::min(leastAround, around);
        }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(offLane, 0);
    EXPECT_EQ(redRuns, 0) << "vehicles ran red lights";
    EXPECT_GT(waitsAtRed, 0) << "nobody ever waited at a red light";
    EXPECT_EQ(badPlacements, 0) << "of " << placements << " placements";
    EXPECT_LE(mostAround, 40) << "more vehicles around the player than the setting";
    EXPECT_GE(leastAround, 35) << "the traffic thinned out";
    EXPECT_GT(spawner->recycled, 0) << "vehicles that left the radius came back";
    EXPECT_EQ(spawner->created, 40);
}

TEST_F(TrafficSpawnerTest, NewVehiclesNeverAppearInTheViewNearerThanItsLimit)
{
    TrafficSpawner* spawner = LaneWithSpawner();
    // 25 vehicles per km over the 400 m inside the radius asks for 10 vehicles.
    spawner->density = 25.0f;
    spawner->spawnRadius = 200.0f;
    spawner->minSpawnInView = 150.0f;
    // The player looks up the lane (+z) from the truck.
    engine::GameObject* eye = scene->CreateObject("Eye");
    eye->transform().SetPosition({ 0, 2, 495 });
    spawner->viewer = eye;
    spawner->gameObject().SetActive(true);
    // The passes are called directly with no steps between them, so the cars are checked where
    // they were put down and not where they drove to.
    for (int pass = 0; pass < 5; ++pass)
        spawner->Pass();
    std::vector<TrafficCar*> cars = Driving(*spawner);
    ASSERT_FALSE(cars.empty());
    int behind = 0, farAhead = 0;
    for (const TrafficCar* car : cars) {
        // Metres from the truck along the lane, positive ahead. The viewer stands 5 m behind the
        // truck and looks the same way.
        float along = car->Position().z - 500.0f;
        EXPECT_FALSE(along > 0.0f && along < 150.0f) << "a car appeared " << along << " m ahead, in view";
        (along < 0.0f ? behind : farAhead) += 1;
    }
    EXPECT_GT(behind, 0) << "out of view the nearer limit holds";
    EXPECT_GT(farAhead, 0) << "in view they still appear, far off";
}

TEST_F(TrafficSpawnerTest, RecyclesVehiclesRatherThanMakingNewOnes)
{
    engine::Scene& loaded = LoadWorld();
    auto* spawner = loaded.FindOfType<TrafficSpawner>();
    ASSERT_NE(spawner, nullptr);
    Seconds(10.0f);
    // A set drops duplicates, so a size of 40 shows that all ids differ. It is compared again
    // after the traffic has gone and come back.
    std::set<uint32_t> made;
    for (TrafficCar* car : spawner->Vehicles())
        made.insert(car->Id().index);
    EXPECT_EQ(made.size(), 40u);
    EXPECT_EQ(spawner->CountAround(), 40);
    EXPECT_EQ(spawner->container->Name(), TrafficSpawner::kContainerName);
    EXPECT_EQ(spawner->container->Parent(), nullptr) << "the container sits at the scene root";

    // The truck drives off where there are no roads: the traffic is switched off, not destroyed.
    engine::GameObject* truck = loaded.Find("Truck");
    // The spawner's centre goes with the truck, so all vehicles are suddenly outside the radius.
    truck->transform().SetPosition({ 3000, 0, 0 });
    Seconds(2.0f);
    EXPECT_EQ(spawner->CountAround(), 0);
    EXPECT_TRUE(Driving(*spawner).empty());
    EXPECT_EQ(spawner->Vehicles().size(), 40u);

    truck->transform().SetPosition({ 0, 0, -97 });
    Seconds(2.0f);
    EXPECT_GE(spawner->CountAround(), 35);
    std::set<uint32_t> now;
    for (TrafficCar* car : spawner->Vehicles())
        now.insert(car->Id().index);
    EXPECT_EQ(now, made) << "the same vehicles came back";
    EXPECT_EQ(spawner->created, 40);
}

TEST_F(TrafficSpawnerTest, TheSameSeedGivesTheSameTraffic)
{
    // Seeds, loads, drives for 30 s and boils the result down to one number. The seed has to be
    // set before loading, so that random choices made while loading repeat too.
    auto run = [this] {
        engine::Random::Seed(99);
        engine::Scene& loaded = LoadWorld();
        Seconds(30.0f);
        uint64_t hash = 1469598103934665603ull;
        // Each value is mixed into the running hash, so the order of the vehicles matters as well
        // as their values.
        auto mix = [&hash](int64_t value) { hash = (hash ^ static_cast<uint64_t>(value)) * 1099511628211ull; };
        for (const TrafficCar* car : loaded.FindOfType<TrafficSpawner>()->Vehicles()) {
            // Rounded to millimetres, so 12.3456 m is mixed in as 12346.
            mix(static_cast<int64_t>(std::lround(car->distance * 1000.0f)));
            mix(static_cast<int64_t>(std::lround(car->speed * 1000.0f)));
            mix(static_cast<int64_t>(std::hash<std::string>()(car->lane ? car->lane->gameObject().Name() : "")));
        }
        // The second run must load the world afresh instead of going on with this one.
        engine::SceneManager::UnloadAll();
        world = nullptr;
        return hash;
    };
    uint64_t first = run();
    EXPECT_EQ(run(), first);
}

struct TargetCase {
    const char* name;
    float density; // vehicles per km
    int32_t maxVehicles;
    float radius; // metres; the lane runs through the middle, so 2 × radius of it is inside
    // Density times the lane length inside the radius, held to maxVehicles. Sparse is 10 × 0.4 km
    // = 4 and Busy is 25 × 0.4 km = 10, which a maximum of 6 cuts to 6.
    int32_t expected;
};

// WithParamInterface adds only the parameter, since the base fixture is already a test class and a
// second one would clash.
class TrafficSpawnerTargetTest : public TrafficSpawnerTest, public ::testing::WithParamInterface<TargetCase> { };

TEST_P(TrafficSpawnerTargetTest, FillsTheLanesAroundAsTheSettingsSay)
{
    const TargetCase& c = GetParam();
    TrafficSpawner* spawner = LaneWithSpawner();
    spawner->density = c.density;
    spawner->maxVehicles = c.maxVehicles;
    spawner->spawnRadius = c.radius;
    spawner->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(spawner->TargetCount(), c.expected);
    EXPECT_EQ(spawner->CountAround(), c.expected);
    std::vector<TrafficCar*> cars = Driving(*spawner);
    for (size_t i = 0; i < cars.size(); ++i) {
        float away = glm::distance(cars[i]->Position(), spawner->transform().position());
        EXPECT_GE(away, spawner->minSpawnDistance);
        EXPECT_LE(away, spawner->spawnRadius);
        for (size_t j = i + 1; j < cars.size(); ++j)
            EXPECT_FALSE(Overlap(PlanOf(*cars[i]).front(), PlanOf(*cars[j]).front()));
    }
    // Expected in the cases with no vehicles too, so the container does not depend on one being
    // made.
    ASSERT_NE(scene->Find(TrafficSpawner::kContainerName), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Settings, TrafficSpawnerTargetTest,
    ::testing::Values(
        // name, density, max vehicles, radius, expected vehicles
        TargetCase { "Sparse", 10.0f, 40, 200.0f, 4 }, TargetCase { "Busy", 25.0f, 40, 200.0f, 10 },
        TargetCase { "HeldByTheMaximum", 25.0f, 6, 200.0f, 6 }, TargetCase { "NoRadius", 25.0f, 40, 0.0f, 0 },
        TargetCase { "NoTraffic", 0.0f, 40, 200.0f, 0 }),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(TrafficSpawnerTest, AHugeMaximumIsCutWithOneLine)
{
    TrafficSpawner* spawner = LaneWithSpawner();
    spawner->maxVehicles = 100000;
    spawner->density = 5.0f;
    // Capturing starts before the spawner is switched on. The second count below shows that the
    // cut is the only traffic message.
    engine::LogCapture capture;
    spawner->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(spawner->maxVehicles, TrafficSpawner::kMostVehicles);
    EXPECT_EQ(capture.Count("traffic: Truck/TrafficSpawner: maxVehicles 100000 is cut to 200"), 1u);
    EXPECT_EQ(capture.Count("traffic:"), 1u);
}

TEST_F(TrafficSpawnerTest, UsesTheScenesContainer)
{
    // Made before the spawner is switched on, so there is a container to find by name.
    engine::GameObject* existing = scene->CreateObject(TrafficSpawner::kContainerName);
    TrafficSpawner* spawner = LaneWithSpawner();
    spawner->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(spawner->container.get(), existing);
    EXPECT_GT(existing->ChildCount(), 0u);
}

} // namespace
