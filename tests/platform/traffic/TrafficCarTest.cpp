/*
 * Runs traffic vehicles on small roads built in code and checks what they do from fixed step to
 * fixed step. A test builds lanes, lights and obstacles through the fixture, places vehicles at a
 * distance along a lane, then advances the scene in steps of 0.02 s and reads speed, distance or
 * transforms. Worst values and one-off events are collected inside the stepping loops, because the
 * state at the end would not show them. Parameterised suites feed one scenario with a table of
 * cases, and distances are mostly taken at a vehicle's front or rear, while `distance` itself
 * refers to the body's centre.
 */
#include "platform/traffic/TrafficCar.h"

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/traffic/CarFollowing.h"
#include "platform/traffic/TrafficFixture.h"

using engine::TrafficCar;
using engine::TrafficSignal;
using traffic_test::Overlap;
using traffic_test::PlanOf;

namespace {

// The fixture's default lane limit of 50 km/h in m/s, about 13.89; change both together.
constexpr float kTownLimit = 50.0f / 3.6f;

class TrafficCarTest : public traffic_test::TrafficFixture {
protected:
    /// Metres between the front of `follower` and the tail of `leader`, both on one lane.
    static float GapBetween(const TrafficCar& follower, const TrafficCar& leader)
    {
        // `distance` is the position of the body's centre, so both extents come off. With 4.4 m
        // cars at 20 and 49.4 the gap is 49.4 - 2.2 - (20 + 2.2) = 25 m. A negative result means
        // that they overlap along the lane.
        return leader.distance - leader.RearExtent() - (follower.distance + follower.FrontExtent());
    }
    /// Whether any two of `cars` overlap where they stand.
    static bool AnyOverlap(const std::vector<TrafficCar*>& cars)
    {
        // Each pair is compared once and no vehicle with itself, so a truck's body and its own
        // trailer, which may overlap at the hitch, never count. A trailer is still compared with
        // the other vehicles, since `PlanOf` returns it as a second rectangle.
        for (size_t i = 0; i < cars.size(); ++i)
            for (size_t j = i + 1; j < cars.size(); ++j)
                for (const traffic_test::Rect& a : PlanOf(*cars[i]))
                    for (const traffic_test::Rect& b : PlanOf(*cars[j]))
                        if (Overlap(a, b)) return true;
        return false;
    }
    /// A box standing in the world with its collider's object tagged `tag`.
    engine::GameObject* Obstacle(const std::string& name, const glm::vec3& position, const std::string& tag)
    {
        engine::GameObject* object = scene->CreateObject(name);
        object->transform().SetPosition(position);
        object->SetTag(tag);
        // The box is 7 m long, so its near face lies 3.5 m before its centre: 146.5 for one
        // standing at z = 150. At a height of 1.5 m the 3 m tall box rests on the ground.
        object->Add<engine::BoxCollider>()->size = { 2.5f, 3.0f, 7.0f };
        return object;
    }
};

TEST_F(TrafficCarTest, DrivesItsLaneUpToTheSpeedLimit)
{
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 1000.0f));
    TrafficCar* car = Vehicle("Car", lane, 10.0f, 0.0f);
    // Even at the upper bound of about 15.3 m/s the car covers some 610 m in this time, so the end
    // of the 1000 m road cannot slow it.
    Seconds(40.0f);
    EXPECT_GT(car->speed, 0.85f * kTownLimit);
    // The margin above the limit leaves room for a driver's temper, which may take a car somewhat
    // over it.
    EXPECT_LT(car->speed, 1.1f * kTownLimit);
    glm::vec3 at = car->transform().position();
    EXPECT_NEAR(at.x, 1.75f, 0.01f) << "on the right-hand lane";
    // The road starts at z = 0 and runs straight along +z, so here the distance along the lane
    // equals the world z.
    EXPECT_NEAR(at.z, car->distance, 0.05f) << "the body follows the lane position";
    EXPECT_NEAR(glm::distance(car->transform().forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-3f);
    // The odometer counts only metres driven, so the 10 m at which the car was placed are taken
    // off.
    EXPECT_NEAR(car->odometer, car->distance - 10.0, 0.01);
}

TEST_F(TrafficCarTest, StandsStillWithoutItsComputerDriver)
{
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 300.0f));
    TrafficCar* car = Vehicle("Car", lane, 50.0f, 0.0f);
    car->AIController = false;
    Seconds(10.0f);
    // An exact comparison: without the driver not even a small creep is allowed in the 500 steps.
    EXPECT_FLOAT_EQ(car->distance, 50.0f);
    EXPECT_NEAR(car->transform().position().z, 50.0f, 0.01f);
}

struct FollowCase {
    const char* name;
    float leaderFactor; // of the speed limit; 0: the leader stands still without a driver
    float followerSpeed; // m/s at the start
    float startGap; // metres between them at the start
};

class TrafficCarFollowTest : public TrafficCarTest, public ::testing::WithParamInterface<FollowCase> { };

TEST_P(TrafficCarFollowTest, KeepsItsDistanceToTheVehicleAhead)
{
    const FollowCase& c = GetParam();
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 3000.0f));
    TrafficCar* follower = Vehicle("Follower", lane, 20.0f, c.followerSpeed);
    // 4.4 m is half a length of each of the two cars, which turns the wanted gap into a distance
    // between centres. A gap of 25 m puts the leader at 49.4.
    TrafficCar* leader = Vehicle("Leader", lane, 20.0f + 4.4f + c.startGap, c.leaderFactor > 0 ? 5.0f : 0.0f);
    leader->driver.speedFactor = c.leaderFactor;
    // A factor of zero has to switch the driver off as well, so that the leader is a plain
    // standing obstacle.
    leader->AIController = c.leaderFactor > 0.0f;
    // Starts at infinity so that the first step's gap always replaces it.
    float closest = std::numeric_limits<float>::infinity();
    // 60 s, enough for the follower to close a gap of 150 m and settle. The fastest leader covers
    // less than 900 m of the 3000 m road, so the dead end plays no part.
    for (int step = 0; step < 3000; ++step) {
        Step();
        closest = std::min(closest, GapBetween(*follower, *leader));
    }
    // Judged on the smallest gap of the whole run, so a follower that brakes late and then drops
    // back still fails. A dip of up to a fifth below the minimum gap is allowed.
    EXPECT_GT(closest, 0.8f * follower->driver.minimumGap);
    if (c.leaderFactor > 0.0f) {
        EXPECT_NEAR(follower->speed, leader->speed, 0.3f) << "it settles at the leader's speed";
        // The wanted gap depends on speed, so it is worked out from the speed the leader really
        // reached and not from a fixed number.
        float wanted = engine::CarFollowing::DesiredGap(leader->speed, 0.0f, follower->driver);
        EXPECT_NEAR(GapBetween(*follower, *leader), wanted, 2.0f);
    } else {
        EXPECT_LT(follower->speed, 0.05f);
        EXPECT_NEAR(GapBetween(*follower, *leader), follower->driver.minimumGap, 0.6f) << "queues close behind";
        EXPECT_FLOAT_EQ(leader->distance, 20.0f + 4.4f + c.startGap) << "and never pushes it";
    }
}

INSTANTIATE_TEST_SUITE_P(Leaders, TrafficCarFollowTest,
    ::testing::Values(
        // name, leader's share of the limit, follower's speed, starting gap
        FollowCase { "SlowerVehicleFarAhead", 0.5f, 14.0f, 150.0f },
        FollowCase { "SlowerVehicleClose", 0.5f, 14.0f, 25.0f }, FollowCase { "FasterVehicle", 1.05f, 5.0f, 10.0f },
        FollowCase { "StandingVehicle", 0.0f, 14.0f, 120.0f },
        FollowCase { "StandingVehicleClose", 0.0f, 10.0f, 20.0f }),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST_F(TrafficCarTest, StopsAtRedAndGoesOnGreen)
{
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 500.0f));
    // Red for group 0 during the first 25 s.
    engine::TrafficLight* light
        = Light("Junction", { { 1, 20, 3, 2 }, { 0, 15, 3, 2 } }, { { lane, { 1.75f, 0, 200 }, 0, 12 } });
    TrafficCar* car = Vehicle("Car", lane, 100.0f, 12.0f);
    bool heldWhileCrossing = false;
    // Negative until the front first passes the line; the checks below use the sign to tell
    // whether the car has crossed.
    float crossedAt = -1.0f;
    for (int step = 0; step < 2000; ++step) {
        Step();
        float front = car->distance + car->FrontExtent();
        if (light->State(0) == TrafficSignal::Red && crossedAt < 0.0f) {
            EXPECT_LE(front, 200.0f) << "ran the red light";
        }
        if (front > 200.0f && crossedAt < 0.0f) crossedAt = light->clock;
        // Overwritten in each step while the front is within the 12 m of the junction, so it keeps
        // the last answer from there.
        if (front > 200.0f && front < 212.0f) heldWhileCrossing = light->Holds(*car);
        // About 24 s into the run, one second before the green: the car has had time to arrive and
        // must be standing within 2 m of the line.
        if (step == 1200) {
            EXPECT_LT(car->speed, 0.05f) << "waits at the line";
            EXPECT_GT(front, 200.0f - 2.0f);
        }
    }
    EXPECT_GE(crossedAt, 25.0f) << "it went on green";
    EXPECT_LT(crossedAt, 35.0f);
    EXPECT_TRUE(heldWhileCrossing);
    EXPECT_FALSE(light->Holds(*car)) << "and let the junction go once through";
}

struct AmberCase {
    const char* name;
    float gap; // metres from the front to the line when amber comes
    bool goes;
};

class TrafficCarAmberTest : public TrafficCarTest, public ::testing::WithParamInterface<AmberCase> { };

TEST_P(TrafficCarAmberTest, AtAmberGoesOnlyWhenItCannotStopInTime)
{
    const AmberCase& c = GetParam();
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 600.0f));
    engine::TrafficLight* light
        = Light("Junction", { { 0, 10, 4, 2 }, { 1, 20, 3, 2 } }, { { lane, { 1.75f, 0, 300 }, 0, 12 } });
    // One step before amber, so the first `Step` brings the clock to 10 s and the car meets the
    // change with almost exactly the gap of the case.
    light->clock = 10.0f - TrafficFixture::kStep;
    // 2.2 m is the front half of the car: a gap of 20 m puts the centre at 277.8 and the front at
    // 280.
    TrafficCar* car = Vehicle("Car", lane, 300.0f - 2.2f - c.gap, 14.0f);
    car->driver.speedFactor = 1.0f / 1.08f; // no faster than 14 m/s whatever its temper
    bool crossed = false;
    // 10 s end at a clock of about 20 s, while group 0 is red until 41 s. A car that stopped
    // therefore has no later green on which it could cross and spoil the result.
    for (int step = 0; step < 500; ++step) {
        Step();
        bool past = car->distance + car->FrontExtent() > 300.0f;
        if (past && !crossed) {
            EXPECT_NE(light->State(0), TrafficSignal::Red) << "crossed on red";
        }
        // Latched after the check above, so the signal is tested only in the step in which the
        // front first passes the line.
        crossed = crossed || past;
    }
    EXPECT_EQ(crossed, c.goes);
}

INSTANTIATE_TEST_SUITE_P(Gaps, TrafficCarAmberTest,
    ::testing::Values(
        // name, gap at amber, goes on
        AmberCase { "AtTheLine", 3.0f, true }, AmberCase { "TooCloseToStop", 20.0f, true },
        AmberCase { "CanStop", 45.0f, false }, AmberCase { "FarAway", 90.0f, false }),
    [](const ::testing::TestParamInfo<AmberCase>& info) { return std::string(info.param.name); });

TEST_F(TrafficCarTest, CrossingStreamsNeverShareTheJunction)
{
    // A north-bound and an east-bound road crossing at the origin; no all-red time, so only
    // the junction's holding keeps the streams apart when a slow truck is late to clear.
    engine::TrafficLane* north = Lane("North", Road("NorthRoad", { { 0, 0, -200 }, { 0, 0, 0 }, { 0, 0, 200 } }));
    engine::TrafficLane* east = Lane("East", Road("EastRoad", { { -200, 0, 0 }, { 0, 0, 0 }, { 200, 0, 0 } }));
    engine::TrafficLight* light = Light("Junction", { { 0, 6, 2, 0 }, { 1, 6, 2, 0 } },
        { { north, { 1.75f, 0, -6 }, 0, 12 }, { east, { -6, 0, -1.75f }, 1, 12 } });
    std::vector<TrafficCar*> cars;
    TrafficCar* truck = Vehicle("SlowTruck", north, 160.0f, 2.0f, 9.0f);
    // At about 1.4 m/s the 9 m truck needs some 15 s to clear the 12 m junction, far longer than
    // its 6 s of green and 2 s of amber.
    truck->driver.speedFactor = 0.1f;
    cars.push_back(truck);
    for (int i = 0; i < 4; ++i) {
        // Queued 18 m apart behind the truck, which leaves 13.6 m between the 4.4 m cars.
        cars.push_back(Vehicle(fmt::format("North{}", i), north, 130.0f - 18.0f * i, 8.0f));
        cars.push_back(Vehicle(fmt::format("East{}", i), east, 170.0f - 18.0f * i, 8.0f));
    }
    // Tests the centre against a square about the origin that grows with the vehicle: 5.7 m for a
    // car, 8 m for the truck. A car waiting at the line has its centre 8.2 m away and counts as
    // outside.
    auto inside = [](const TrafficCar& car) {
        glm::vec3 at = car.transform().position();
        float reach = car.length * 0.5f + 3.5f;
        return std::abs(at.x) < reach && std::abs(at.z) < reach;
    };
    int waitedForTheTruck = 0;
    for (int step = 0; step < 4000; ++step) {
        Step();
        // Stops the test at the first overlap; going on would only repeat the failure for
        // thousands of steps.
        ASSERT_FALSE(AnyOverlap(cars)) << "at " << step * kStep << " s";
        bool northIn = false;
        bool eastIn = false;
        for (TrafficCar* car : cars)
            (car->lane.get() == north ? northIn : eastIn) |= inside(*car);
        EXPECT_FALSE(northIn && eastIn) << "both streams in the junction at " << step * kStep << " s";
        // Counts the steps in which green alone would have let the east-bound cars go. Without at
        // least one, the test would pass without having tried the holding.
        if (light->State(1) == TrafficSignal::Green && light->Holds(*truck)) ++waitedForTheTruck;
    }
    EXPECT_GT(waitedForTheTruck, 0) << "the slow truck was still crossing when the other stream got green";
    // 200 m is the crossing point on either lane, so nobody may still be waiting at a line after
    // the 80 s.
    for (TrafficCar* car : cars)
        EXPECT_GT(car->distance, 200.0f) << car->gameObject().Name() << " got through";
}

struct SensorCase {
    const char* name;
    const char* tag; // of the obstacle's collider
    float side; // metres from the lane's centre line
    bool brakes;
};

class TrafficCarSensorTest : public TrafficCarTest, public ::testing::WithParamInterface<SensorCase> { };

TEST_P(TrafficCarSensorTest, BrakesForThePlayersTruckInItsWay)
{
    const SensorCase& c = GetParam();
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 600.0f));
    engine::GameObject* truck = Obstacle("Truck", { 1.75f + c.side, 1.5f, 150.0f }, c.tag);
    // The sensor reaches 34 m ahead of the front, so the truck's rear at 146.5 is out of its reach
    // at first and is found on the way.
    TrafficCar* car = Vehicle("Car", lane, 40.0f, 14.0f);
    bool sawIt = false;
    for (int step = 0; step < 1000; ++step) {
        Step();
        // Kept once seen, because the cases that must not brake have to stay unblocked in each
        // step and not just at the end.
        sawIt = sawIt || car->BlockedByPlayer();
    }
    float rear = 150.0f - 3.5f;
    if (c.brakes) {
        EXPECT_TRUE(sawIt);
        EXPECT_LT(car->speed, 0.05f);
        // Together with the next check this puts the front between 140.5 and 146: short of the
        // truck, yet not stopped needlessly early.
        EXPECT_LT(car->distance + car->FrontExtent(), rear - 0.5f) << "stopped short of the truck";
        EXPECT_GT(car->distance + car->FrontExtent(), rear - 6.0f);
        // The object goes at the latest when the next step flushes its destroys, so the sensor has
        // to let go of a collider that vanishes while inside it.
        engine::Scene::Destroy(truck);
        Seconds(8.0f);
        EXPECT_FALSE(car->BlockedByPlayer());
        EXPECT_GT(car->speed, 5.0f) << "drives on once the way is clear";
    } else {
        EXPECT_FALSE(sawIt);
        // Holds for the untagged box in the lane too: the car is a kinematic body, which a
        // collider in its way does not stop.
        EXPECT_GT(car->distance, 200.0f) << "drove past";
    }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, TrafficCarSensorTest,
    ::testing::Values(
        // name, tag, metres aside, brakes
        SensorCase { "TruckInTheLane", "Player", 0.0f, true },
        SensorCase { "TruckStraddlingTheLine", "Player", 2.0f, true },
        SensorCase { "TrucksPlayerTrafficCollider", "PlayerTraffic", 0.0f, true },
        SensorCase { "PlayersTrailer", "Trailer", 0.0f, true }, SensorCase { "TruckOnTheVerge", "Player", 4.5f, false },
        SensorCase { "SomeoneElsesBox", "Untagged", 0.0f, false }),
    [](const ::testing::TestParamInfo<SensorCase>& info) { return std::string(info.param.name); });

struct GoRoundCase {
    const char* name;
    bool otherLane; // the road has a lane the other way beside the car's
    float oncomingAt; // metres along the road of a car coming the other way; 0: none
    bool passes;
};

class TrafficCarGoRoundTest : public TrafficCarTest, public ::testing::WithParamInterface<GoRoundCase> { };

TEST_P(TrafficCarGoRoundTest, GoesRoundTheStandingRigOnlyOntoAFreeLane)
{
    const GoRoundCase& c = GetParam();
    engine::Spline* road = StraightRoad("Road", 600.0f);
    engine::TrafficLane* lane = Lane("Lane", road);
    Obstacle("Truck", { 1.75f, 1.5f, 150.0f }, "Player");
    TrafficCar* car = Vehicle("Car", lane, 100.0f, 10.0f);
    TrafficCar* oncoming = nullptr;
    if (c.otherLane) {
        // The same spline driven backwards, which puts the lane at x = -1.75, 3.5 m beside the
        // car's own.
        engine::TrafficLane* back = Lane("Back", road, true);
        if (c.oncomingAt > 0.0f) {
            // Standing where the car would come back in: the way round is never clear.
            oncoming = Vehicle("Oncoming", back, 600.0f - c.oncomingAt, 0.0f);
            oncoming->AIController = false;
        }
    }
    float widest = 0.0f;
    for (int step = 0; step < 1500; ++step) {
        Step();
        // The shift is back at zero once the car has returned to its lane, so only the largest
        // value of the run shows that it pulled out.
        widest = std::max(widest, car->SideShift());
        if (oncoming) {
            ASSERT_FALSE(AnyOverlap({ car, oncoming })) << "at " << step * kStep << " s";
        }
    }
    float rear = 150.0f - 3.5f;
    if (c.passes) {
        // A full change of lane is 3.5 m, so more than 3 m means that it really used the other
        // lane.
        EXPECT_GT(widest, 3.0f) << "it pulled out into the other lane";
        // Measured at the tail against the far face of the rig at 153.5, not at the car's centre.
        EXPECT_GT(car->distance - car->RearExtent(), 150.0f + 3.5f) << "and got past the rig";
        EXPECT_FLOAT_EQ(car->SideShift(), 0.0f) << "and back into its lane";
    } else {
        EXPECT_FLOAT_EQ(widest, 0.0f) << "it stayed in its lane";
        EXPECT_LT(car->distance + car->FrontExtent(), rear) << "behind the rig";
        EXPECT_LT(car->speed, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, TrafficCarGoRoundTest,
    ::testing::Values(
        // name, a lane the other way, an oncoming car at, passes
        GoRoundCase { "OtherLaneFree", true, 0.0f, true }, GoRoundCase { "NoOtherLane", false, 0.0f, false },
        GoRoundCase { "OtherLaneTaken", true, 170.0f, false }),
    [](const ::testing::TestParamInfo<GoRoundCase>& info) { return std::string(info.param.name); });

TEST_F(TrafficCarTest, RereadsThePlayersTruck)
{
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 600.0f));
    engine::GameObject* first = scene->CreateObject("Renault");
    // Without a collider this truck cannot block the car; it serves only the search by tag.
    first->SetTag("Player");
    TrafficCar* car = Vehicle("Car", lane, 40.0f, 0.0f);
    Step();
    EXPECT_EQ(car->player.get(), first) << "found when it starts";

    engine::Scene::Destroy(first);
    engine::GameObject* second = scene->CreateObject("Volvo");
    second->SetTag("Player");
    // The destroyed truck is gone after this step, yet the car does not take the new one by
    // itself, although it is already there. It keeps an empty reference until `FindPlayer` is
    // called.
    Step();
    EXPECT_EQ(car->player.get(), nullptr) << "the old truck is gone";
    car->FindPlayer();
    EXPECT_EQ(car->player.get(), second);

    // A part of the new truck without a tag of its own is in the way too.
    engine::GameObject* part = scene->CreateObject("Body", second);
    part->transform().SetPosition({ 1.75f, 1.5f, 150.0f });
    part->Add<engine::BoxCollider>()->size = { 2.5f, 3.0f, 7.0f };
    // The car was placed standing; this gives it a running start towards the box.
    car->speed = 14.0f;
    Seconds(20.0f);
    EXPECT_TRUE(car->BlockedByPlayer());
    EXPECT_LT(car->distance + car->FrontExtent(), 150.0f - 3.5f);
}

TEST_F(TrafficCarTest, FarFromThePlayersTruckItLeavesThePhysicsAndSeesTheTruckAgainNearer)
{
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 900.0f));
    engine::GameObject* truck = scene->CreateObject("Renault");
    truck->SetTag("Player");
    // Behind the car, so the truck sets the distance for the physics range without ever being in
    // front of the sensor.
    truck->transform().SetPosition({ 1.75f, 1.5f, 0.0f });
    truck->Add<engine::BoxCollider>()->size = { 2.5f, 3.0f, 7.0f };
    TrafficCar* car = Vehicle("Car", lane, 40.0f, 14.0f);
    car->physicsRange = TrafficCar::kFarPhysics;
    auto* chassis = car->gameObject().Find("Chassis")->Get<engine::BoxCollider>();
    Seconds(2.0f);
    EXPECT_TRUE(car->InPhysics()) << "near the truck";

    Seconds(10.0f);
    // The checks below mean something only beyond the range, so the test ends here if the car has
    // not got that far.
    ASSERT_GT(car->distance, TrafficCar::kFarPhysics + 10.0f);
    EXPECT_FALSE(car->InPhysics());
    EXPECT_FALSE(chassis->isActiveAndEnabled());
    // The ray runs from 10 m above the car down to 1 m above it. The chassis box reaches up to 1.6
    // m, so it would be hit if it were still there.
    EXPECT_FALSE(engine::Physics::Raycast(car->Position() + glm::vec3(0, 10, 0), { 0, -1, 0 }, 9.0f))
        << "nothing of it is left in the physics world";
    float along = car->distance;
    // 12 s have passed by now and 11 s at 14 m/s are asked for, which leaves a second's worth of
    // slack.
    EXPECT_GT(along, 40.0f + 14.0f * 11.0f) << "it drives on all the same";

    // The truck turns up ahead of it: back in the physics, its sensor finds the truck and it stops.
    truck->transform().SetPosition({ 1.75f, 1.5f, along + 60.0f });
    Seconds(8.0f);
    EXPECT_TRUE(car->InPhysics());
    EXPECT_TRUE(chassis->isActiveAndEnabled());
    EXPECT_TRUE(car->BlockedByPlayer());
    EXPECT_LT(car->distance + car->FrontExtent(), along + 60.0f - 3.5f);
}

TEST_F(TrafficCarTest, WaitsAtADeadEndToBeRecycled)
{
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 120.0f));
    TrafficCar* car = Vehicle("Car", lane, 20.0f, 12.0f);
    Seconds(5.0f);
    // After 5 s it is still driving, at 90 m or so, and a moving car must not ask to be recycled.
    EXPECT_FALSE(car->wantsRecycle);
    Seconds(25.0f);
    EXPECT_LT(car->speed, 0.05f);
    EXPECT_LE(car->distance + car->FrontExtent(), 120.0f);
    // The front has to be within the last 3 m, so the car uses up its lane before it waits.
    EXPECT_GT(car->distance + car->FrontExtent(), 117.0f);
    EXPECT_TRUE(car->wantsRecycle);
}

TEST_F(TrafficCarTest, WithoutALaneAsksToBeRecycled)
{
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 300.0f));
    TrafficCar* car = Vehicle("Car", lane, 20.0f, 10.0f);
    // Only the lane goes; the road and the car stay, and the car is left with an empty reference
    // to its lane.
    engine::Scene::Destroy(&lane->gameObject());
    // The lane is flushed at the end of the first step at the latest, so the second is sure to run
    // without it.
    Step(2);
    EXPECT_TRUE(car->wantsRecycle);
    EXPECT_FLOAT_EQ(car->speed, 0.0f);
}

TEST_F(TrafficCarTest, TakesItsTrailerRoundABend)
{
    // A straight, a quarter circle of radius 30 to the right, another straight.
    std::vector<glm::vec3> points { { 0, 0, -60 }, { 0, 0, -30 }, { 0, 0, 0 } };
    // Six points 15 degrees apart about the centre (30, 0, 0), from just behind the origin to (30,
    // 0, 30). The first is at about (1.0, 0, 7.8).
    for (int i = 1; i <= 6; ++i) {
        float angle = engine::Math::kPi * 0.5f * static_cast<float>(i) / 6.0f;
        points.emplace_back(30.0f - 30.0f * std::cos(angle), 0.0f, 30.0f * std::sin(angle));
    }
    points.insert(points.end(), { { 60, 0, 30 }, { 90, 0, 30 }, { 150, 0, 30 } });
    engine::Spline* road = Road("Road", points);
    engine::TrafficLane* lane = Lane("Lane", road);
    // Created without a lane, so that wheelbase and trailer are set before `PlaceOn` lines the
    // whole combination up.
    TrafficCar* truck = Vehicle("Truck", nullptr, 0.0f, 0.0f, 6.0f);
    truck->wheelbase = 3.8f;
    engine::GameObject* trailer = Trailer(*truck, 12.2f, 9.4f, 1.6f);
    // The tail hangs 1.6 + 12.2 = 13.8 m behind the truck's centre, so at 16 m the trailer just
    // fits on the lane with 2.2 m to spare.
    truck->PlaceOn(*lane, 16.0f, 8.0f);

    // How far a point is from the lane's centre line: its ground distance to the nearest point of
    // the road, less the 1.75 m by which the lane lies beside it. Height is ignored.
    auto offLane = [&](const glm::vec3& at) {
        glm::vec3 centre = road->WorldPositionAt(road->NearestParameterWorld(at));
        return std::abs(glm::distance(glm::vec2(at.x, at.z), glm::vec2(centre.x, centre.z)) - 1.75f);
    };
    float worstTractor = 0.0f;
    float worstAxles = 0.0f;
    // Ends 20 m before the lane does. The limit on steps guards against a truck that gets stuck,
    // which the check on its distance then reports.
    for (int step = 0; step < 1500 && truck->distance < lane->Length() - 20.0f; ++step) {
        Step();
        worstTractor = std::max(worstTractor, offLane(truck->transform().position()));
        // The trailer's origin is its kingpin, so the wheels are 9.4 m behind it along the
        // trailer's own axis.
        glm::vec3 axles = trailer->transform().position() - trailer->transform().forward() * truck->trailerWheelbase;
        worstAxles = std::max(worstAxles, offLane(axles));
    }
    EXPECT_GT(truck->distance, lane->Length() - 25.0f) << "it got round";
    EXPECT_LT(worstTractor, 0.15f);
    EXPECT_LT(worstAxles, 0.15f) << "the trailer's wheels keep to the lane";
}

TEST_F(TrafficCarTest, KeepsItsTailOnTheLaneBehindUntilItIsThrough)
{
    engine::TrafficLane* first = Lane("First", StraightRoad("FirstRoad", 100.0f));
    engine::TrafficLane* second = Lane("Second", Road("SecondRoad", { { 0, 0, 100 }, { 0, 0, 200 }, { 0, 0, 400 } }));
    first->next = { second };
    TrafficCar* truck = Vehicle("Truck", first, 60.0f, 6.0f, 6.0f);
    Trailer(*truck, 12.2f, 9.4f, 1.6f);
    // About 5.6 m/s, so the faster follower closes up and would run into the trailer if the lane
    // behind forgot it.
    truck->driver.speedFactor = 0.4f;
    TrafficCar* follower = Vehicle("Follower", first, 20.0f, 12.0f);
    bool straddled = false;
    for (int step = 0; step < 2500; ++step) {
        Step();
        ASSERT_FALSE(AnyOverlap({ truck, follower })) << "at " << step * kStep << " s";
        // When the truck's centre enters the second lane its tail is still 13.8 m back on the
        // first. This lasts about 2.5 s, so it has to be caught during the run.
        if (truck->lane.get() == second && truck->TailCount() == 1) straddled = true;
    }
    EXPECT_TRUE(straddled) << "the lane behind knew of the trailer while it was there";
    EXPECT_EQ(truck->lane.get(), second);
    EXPECT_EQ(truck->TailCount(), 0u);
    EXPECT_EQ(follower->lane.get(), second);
}

TEST_F(TrafficCarTest, MergingVehiclesTakeTurns)
{
    // Two roads coming together at (0, 0, 100) into one; lanes on the centre lines.
    engine::TrafficLane* left = Lane("Left", Road("LeftRoad", { { -40, 0, 0 }, { -20, 0, 55 }, { 0, 0, 100 } }));
    engine::TrafficLane* right = Lane("Right", Road("RightRoad", { { 40, 0, 0 }, { 20, 0, 55 }, { 0, 0, 100 } }));
    engine::TrafficLane* joined = Lane("Joined", Road("JoinedRoad", { { 0, 0, 100 }, { 0, 0, 120 }, { 0, 0, 600 } }));
    for (engine::TrafficLane* lane : { left, right, joined })
        lane->offset = 0.0f;
    left->next = { joined };
    right->next = { joined };
    std::vector<TrafficCar*> cars;
    for (int i = 0; i < 3; ++i) {
        // Both roads mirror each other and are filled at the same distances and speed, so the cars
        // reach the merge in pairs and neither side has a head start.
        cars.push_back(Vehicle(fmt::format("Left{}", i), left, 70.0f - 20.0f * i, 10.0f));
        cars.push_back(Vehicle(fmt::format("Right{}", i), right, 70.0f - 20.0f * i, 10.0f));
    }
    for (int step = 0; step < 2500; ++step) {
        Step();
        ASSERT_FALSE(AnyOverlap(cars)) << "at " << step * kStep << " s";
    }
    for (TrafficCar* car : cars)
        EXPECT_EQ(car->lane.get(), joined) << car->gameObject().Name();
}

TEST_F(TrafficCarTest, ChoosesAmongTheLanesAhead)
{
    engine::TrafficLane* trunk = Lane("Trunk", StraightRoad("TrunkRoad", 100.0f));
    engine::TrafficLane* leftBranch
        = Lane("LeftBranch", Road("LeftRoad", { { 0, 0, 100 }, { -30, 0, 200 }, { -60, 0, 400 } }));
    engine::TrafficLane* rightBranch
        = Lane("RightBranch", Road("RightRoad", { { 0, 0, 100 }, { 30, 0, 200 }, { 60, 0, 400 } }));
    trunk->next = { leftBranch, rightBranch };
    std::vector<TrafficCar*> cars;
    for (int i = 0; i < 10; ++i)
        cars.push_back(Vehicle(fmt::format("Car{}", i), trunk, 90.0f - 9.0f * i, 6.0f));
    Seconds(40.0f);
    int onLeft = 0;
    int onRight = 0;
    for (TrafficCar* car : cars) {
        // The comparison adds 1 or 0. A car still on the trunk is counted on neither side, which
        // the sum of 10 would reveal.
        onLeft += car->lane.get() == leftBranch;
        onRight += car->lane.get() == rightBranch;
    }
    EXPECT_EQ(onLeft + onRight, 10);
    // The fixture seeds `engine::Random` with a fixed number, so draws from it repeat from run to
    // run. With even odds ten cars would all take the same branch once in 512 seeds.
    EXPECT_GT(onLeft, 0);
    EXPECT_GT(onRight, 0);
}

TEST_F(TrafficCarTest, GivesItsChassisAPaint)
{
    engine::TrafficLane* lane = Lane("Lane", StraightRoad("Road", 300.0f));
    // Made without a lane so that the renderer and the paints are there before `PlaceOn`.
    TrafficCar* car = Vehicle("Car");
    auto* chassis = car->gameObject().Find("Chassis")->Add<engine::MeshRenderer>();
    chassis->shape.kind = "box";
    // A single paint leaves nothing to chance: whichever is picked, the colour is known.
    car->paints = { { 0.6f, 0.05f, 0.05f, 1.0f } };
    car->PlaceOn(*lane, 50.0f, 0.0f);
    EXPECT_EQ(car->Chassis(), chassis);
    // Must hold before the next line reads the mesh. The paint is looked for in the mesh's vertex
    // colours.
    ASSERT_TRUE(chassis->mesh());
    EXPECT_EQ(chassis->mesh()->colors.front(), glm::vec4(0.6f, 0.05f, 0.05f, 1.0f));
}

} // namespace
