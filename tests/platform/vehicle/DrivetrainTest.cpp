/*
 * Runs the whole drivetrain against a simulated straight road and checks rpm, gear changes, engine
 * braking, retarder and stopping. Most tests build a StraightRoad, put it in a starting state and
 * call Step once per 1/120 s; the retarder, limiter and settings tests call the drivetrain code
 * directly. Within a step the drivetrain hands torque to the wheels, the solver passes settle
 * wheel and road speeds together, and the resulting slip sets the traction factor that scales the
 * throttle in the next step.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/TractionControl.h"
#include "platform/vehicle/Wheel.h"

namespace {

using engine::Drivetrain;
using engine::Wheel;

constexpr float kStep = 1.0f / 120.0f;

// A 40-t rig on a straight road, reduced to its length: one mass on two driven wheels, with air
// drag and rolling resistance. Wheels, brakes, road and clutch are solved in passes exactly as
// the ray-cast wheels solve them.
struct StraightRoad {
    static constexpr float kMass = 40000.0f; // kg
    static constexpr float kDrivenLoad = 56400.0f; // N on each driven wheel (11.5-t axle)
    static constexpr float kDragArea = 5.5f; // m², Cd × frontal area of a tractor and box trailer
    static constexpr float kAirDensity = 1.2f;
    static constexpr float kRolling = 0.006f;
    static constexpr float kGravity = 9.81f;
    // One pass is not enough: brake, road and clutch each change the wheel speed that the others
    // have just worked with, so repeating them brings the three towards agreement.
    static constexpr int kPasses = 6;

    Drivetrain drivetrain;
    engine::TractionControl traction;
    std::array<Wheel, 2> driven { Wheel(DrivenWheel()), Wheel(DrivenWheel()) };
    float speed = 0.0f; // m/s
    float grade = 0.0f; // rise per run
    bool dyno = false; // the road holds `speed` whatever the wheels do
    float time = 0.0f;
    std::vector<std::pair<int, int>> shifts; // completed changes between forward gears: from, to

    static engine::WheelSettings DrivenWheel()
    {
        engine::WheelSettings settings;
        settings.driven = true;
        return settings;
    }

    StraightRoad()
    {
        drivetrain.GetEngine().SetRunning(true);
        drivetrain.GetEngine().SetRpm(600.0f);
    }

    // Rolling without slip at `kmh` in `gear`, engine turning with the wheels.
    void RollAt(float kmh, int gear)
    {
        // Speed, wheels, gear and engine are set to match, so a test starts without slip or a
        // clutch jolt. The gear goes in before the input rpm is read, because that rpm depends on
        // the ratio.
        speed = kmh / 3.6f;
        for (Wheel& wheel : driven)
            wheel.SetAngularVelocity(speed / wheel.Settings().radius);
        drivetrain.SetGear(gear);
        drivetrain.GetEngine().SetRpm(std::abs(drivetrain.InputRpm(Omegas())));
    }

    std::array<float, 2> Omegas() const { return { driven[0].AngularVelocity(), driven[1].AngularVelocity() }; }
    float Kmh() const { return speed * 3.6f; }

    void Step(float throttle, float brakeTorque = 0.0f, float retarderLever = 0.0f)
    {
        const engine::Gearbox& gearbox = drivetrain.GetGearbox();
        // The gear and shifting state are kept from before Begin, since the end of a change can
        // only be seen by comparing them with the state after the step.
        int gearBefore = gearbox.CurrentGear();
        bool wasShifting = drivetrain.Shifting();
        auto omegas = Omegas();
        // The traction factor comes from the slip measured at the end of the previous step, so a
        // spinning wheel cuts the throttle one step late.
        auto drive = drivetrain.Begin(throttle * traction.Factor(), retarderLever, omegas, kStep);
        for (Wheel& wheel : driven) {
            wheel.BeginStep(brakeTorque + drive.brakeTorque, drive.inertia, kStep);
            wheel.Drive(drive.torque);
            const engine::Tyre& tyre = wheel.GetTyre();
            auto grip = tyre.Grip(kDrivenLoad, tyre.SlipRatio(speed, wheel.TreadSpeed()), 0.0f);
            // The solver works in impulses, so the grip force in newtons is multiplied by the step
            // to give the most the road can pass in this step.
            wheel.SetRoadLimit(grip.longitudinal * kStep);
        }
        const std::array<float, 2> inertia { driven[0].StepInertia(), driven[1].StepInertia() };
        for (int pass = 0; pass < kPasses; ++pass) {
            for (Wheel& wheel : driven) {
                wheel.SolveBrake();
                // An inverse mass of zero makes the truck immovable to the solver: on the dyno the
                // wheels adapt to the road speed and never alter it. Otherwise the impulse is
                // added to the speed at once, so the second wheel already sees what the first one
                // did.
                float impulse = wheel.SolveRoad(speed, dyno ? 0.0f : 1.0f / kMass);
                if (!dyno) speed += impulse / kMass;
            }
            omegas = Omegas();
            // The coupling changes the local copy of both wheel speeds, which must be written back
            // before the next pass or the clutch would have no effect on the wheels.
            drivetrain.SolveCoupling(omegas, inertia);
            for (size_t i = 0; i < driven.size(); ++i)
                driven[i].SetAngularVelocity(omegas[i]);
        }
        drivetrain.End(Omegas());
        float slip = 0.0f;
        for (const Wheel& wheel : driven)
            slip = std::max(slip, wheel.GetTyre().SlipRatio(speed, wheel.TreadSpeed()));
        traction.Update(slip, kStep);
        if (!dyno) {
            // Drag uses speed times its absolute value so that it also opposes rolling backwards.
            // The tanh fades rolling resistance, about 2354 N at speed, to zero at standstill,
            // where a plain sign would make the truck jitter. On a 0.02 grade gravity adds about
            // 7848 N.
            float resist = 0.5f * kAirDensity * kDragArea * speed * std::abs(speed)
                + kRolling * kMass * kGravity * std::tanh(speed / 0.5f) + kMass * kGravity * grade;
            speed -= resist / kMass * kStep;
        }
        time += kStep;
        // A change counts in the step where shifting ends. Reverse is left out because it also
        // reports gear 0 and would look like first.
        if (wasShifting && !drivetrain.Shifting() && !gearbox.InReverse() && gearbox.CurrentGear() != gearBefore)
            shifts.emplace_back(gearBefore, gearbox.CurrentGear());
    }

    // Holds `kmh` with a PI controller on the throttle, as a driver or cruise control would.
    // Integrates only near the target, so the climb to speed does not wind it up.
    struct Cruise {
        float integral = 0.2f;
        float Throttle(float targetKmh, float kmh)
        {
            // An error of 5 km/h alone asks for full throttle, and the integral moves only within
            // 2.5 km/h of the target. At 59 km/h with a target of 60 the error is 0.2, so the
            // first throttle is about 0.4 and the integral grows by 0.1 per second.
            float error = (targetKmh - kmh) / 5.0f;
            if (std::abs(error) < 0.5f) integral = std::clamp(integral + error * 0.5f * kStep, 0.0f, 1.0f);
            return std::clamp(integral + error, 0.0f, 1.0f);
        }
    };
};

// Works out the expected rpm from road speed without using the drivetrain, so the two can be
// compared. For 80 km/h and ratio 1: 22.22 m/s / 0.51 m is 43.57 rad/s, times 2.64 is 115.0 rad/s,
// or 1098.5 rpm. The radius and final drive must match the default settings.
float RpmAt(float kmh, float ratio)
{
    constexpr float kRadius = 0.51f;
    constexpr float kFinalDrive = 2.64f;
    return kmh / 3.6f / kRadius * kFinalDrive * ratio * 30.0f / 3.14159265f;
}

TEST(Drivetrain, RpmFollowsTheWheelsThroughTheGear)
{
    struct Case {
        int gear; // as asked: -1 reverse
        float kmh;
        float rpm;
    };
    const Case cases[] = {
        // gear  km/h    rpm
        { 0, 5.0f, 1025.7f },
        { 5, 30.0f, 1791.9f },
        { 8, 50.0f, 1428.0f },
        { 11, 80.0f, 1098.5f },
        { -1, -5.0f, 1025.7f },
    };
    for (const Case& c : cases) {
        StraightRoad road;
        road.drivetrain.SetAutomatic(false);
        road.dyno = true;
        road.RollAt(c.kmh, c.gear);
        // Two seconds at a held speed give the clutch time to lock; until then the engine may turn
        // at a different speed from the wheels.
        for (int i = 0; i < 240; ++i)
            road.Step(0.3f);
        EXPECT_TRUE(road.drivetrain.Locked()) << "gear " << c.gear;
        EXPECT_NEAR(road.drivetrain.Rpm(), c.rpm, 0.5f) << "gear " << c.gear << " at " << c.kmh << " km/h";
        EXPECT_NEAR(
            road.drivetrain.Rpm(), RpmAt(std::abs(c.kmh), std::abs(road.drivetrain.GetGearbox().Ratio())), 0.5f);
    }
}

TEST(Drivetrain, FullThrottleShiftsUpInOrderFromStanding)
{
    StraightRoad road;
    // Stays negative if 60 km/h is never reached, which then fails the lower bound at the end.
    float timeTo60 = -1.0f;
    while (road.time < 90.0f) {
        road.Step(1.0f);
        if (timeTo60 < 0.0f && road.Kmh() >= 60.0f) timeTo60 = road.time;
        ASSERT_LT(road.drivetrain.Rpm(), road.drivetrain.GetEngine().Settings().governorRpm + 1.0f);
    }
    ASSERT_GE(road.shifts.size(), 9u);
    // Change i must lead from gear i to i + 1, so a skipped gear or a single change down breaks
    // the sequence.
    for (size_t i = 0; i < road.shifts.size(); ++i) {
        EXPECT_EQ(road.shifts[i].first, static_cast<int>(i)) << "change " << i;
        EXPECT_EQ(road.shifts[i].second, static_cast<int>(i) + 1) << "change " << i;
    }
    // ½mv² / (ηP) puts a floor of about 18 s under 0-60 km/h for 40 t and 370 kW; a traction-limited
    // launch and nine interrupted changes add to it.
    EXPECT_GT(timeTo60, 18.0f);
    EXPECT_LT(timeTo60, 40.0f);
}

struct SteadyCase {
    float kmh;
    float grade;
};

class SteadyDriving : public ::testing::TestWithParam<SteadyCase> { };

// Detects gear hunting in three stages: reach the target speed within 120 s, settle for 5 s, then
// watch for 10 s. Only the last stage is judged, so changes made on the way up to speed do not
// count.
TEST_P(SteadyDriving, ChangesGearAtMostOncePerBoundary)
{
    const SteadyCase c = GetParam();
    StraightRoad road;
    road.grade = c.grade;
    StraightRoad::Cruise cruise;
    while (road.time < 120.0f && std::abs(road.Kmh() - c.kmh) > 0.5f)
        road.Step(cruise.Throttle(c.kmh, road.Kmh()));
    for (int i = 0; i < 600; ++i) // settle
        road.Step(cruise.Throttle(c.kmh, road.Kmh()));
    road.shifts.clear();
    std::map<std::pair<int, int>, int> crossings;
    const float start = road.time;
    while (road.time < start + 10.0f) {
        road.Step(cruise.Throttle(c.kmh, road.Kmh()));
        EXPECT_NEAR(road.Kmh(), c.kmh, 3.0f);
    }
    // Ordering each pair puts 5 to 6 and 6 to 5 under the same key, so going up and back again
    // counts as two crossings of one boundary.
    for (auto [from, to] : road.shifts)
        ++crossings[{ std::min(from, to), std::max(from, to) }];
    for (auto [boundary, count] : crossings)
        EXPECT_LE(count, 1) << "between gears " << boundary.first << " and " << boundary.second;
    // During a change the ratio is 0, which would make the expected rpm 0 as well.
    if (!road.drivetrain.Shifting()) {
        float ratio = road.drivetrain.GetGearbox().Ratio();
        EXPECT_NEAR(road.drivetrain.Rpm(), RpmAt(road.Kmh(), ratio), 25.0f) << "rpm matches gear and speed";
    }
}

INSTANTIATE_TEST_SUITE_P(Drivetrain, SteadyDriving,
    ::testing::Values(
        // km/h    grade
        SteadyCase { 15.0f, 0.0f }, SteadyCase { 30.0f, 0.0f }, SteadyCase { 45.0f, 0.0f }, SteadyCase { 60.0f, 0.0f },
        SteadyCase { 70.0f, 0.0f }, SteadyCase { 85.0f, 0.0f }, SteadyCase { 40.0f, 0.02f },
        SteadyCase { 60.0f, 0.02f }, SteadyCase { 30.0f, 0.05f }),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores and must be unique, so the
        // grade goes in as whole percent: 60 km/h at 0.02 becomes 60kmh_grade2.
        return std::to_string(static_cast<int>(info.param.kmh)) + "kmh_grade"
            + std::to_string(static_cast<int>(info.param.grade * 100.0f));
    });

TEST(Drivetrain, GearChangeInterruptsTheDriveForTheShiftDelay)
{
    StraightRoad road;
    road.drivetrain.SetAutomatic(false);
    road.RollAt(40.0f, 6);
    road.drivetrain.Shift(7);
    int steps = 0;
    while (road.drivetrain.Shifting()) {
        EXPECT_EQ(road.drivetrain.GetGearbox().Ratio(), 0.0f);
        road.Step(1.0f);
        ++steps;
        ASSERT_LT(steps, 1000);
    }
    // Time is counted in whole steps, so the measured delay can miss the setting by about one
    // step.
    EXPECT_NEAR(steps * kStep, road.drivetrain.GetGearbox().Settings().shiftDelay, 1.5f * kStep);
    EXPECT_EQ(road.drivetrain.GetGearbox().CurrentGear(), 7);
    EXPECT_EQ(road.drivetrain.ShiftCount(), 1);

    // Redirecting a change under way starts its delay again.
    road.drivetrain.Shift(8);
    // A quarter of a second passes before the redirect. If the first change's delay kept running,
    // the count below would come out 30 steps short.
    for (int i = 0; i < 30; ++i)
        road.Step(1.0f);
    road.drivetrain.Shift(-1);
    steps = 0;
    while (road.drivetrain.Shifting()) {
        road.Step(0.0f);
        ++steps;
    }
    EXPECT_NEAR(steps * kStep, road.drivetrain.GetGearbox().Settings().shiftDelay, 1.5f * kStep);
    EXPECT_TRUE(road.drivetrain.GetGearbox().InReverse());
}

TEST(Drivetrain, ShutThrottleInGearBrakesMoreThanCoasting)
{
    // Both runs start alike at 60 km/h and last 3 s, so the difference in speed lost comes from
    // the engine's drag through the closed clutch.
    auto slowdown = [](bool engineRunning) {
        StraightRoad road;
        road.drivetrain.SetAutomatic(false);
        road.RollAt(60.0f, 8);
        road.drivetrain.GetEngine().SetRunning(engineRunning); // a stopped engine opens the clutch
        for (int i = 0; i < 360; ++i)
            road.Step(0.0f);
        return 60.0f - road.Kmh();
    };
    float inGear = slowdown(true);
    float coasting = slowdown(false);
    EXPECT_GT(inGear, coasting * 1.4f) << "engine braking in gear " << inGear << " km/h, coasting " << coasting;
}

TEST(Drivetrain, RetarderBrakesHardAtSpeedAndFadesWhenSlow)
{
    struct Case {
        float kmh;
        float lever;
        float share; // of the full retarder torque
    };
    const Case cases[] = {
        // km/h   lever  share
        { 80.0f, 1.0f, 1.0f },
        { 80.0f, 0.5f, 0.5f },
        { 50.0f, 1.0f, 1.0f },
        { 20.0f, 1.0f, 0.2297f },
        { 0.0f, 1.0f, 0.0f },
    };
    for (const Case& c : cases) {
        Drivetrain drivetrain;
        float omega = c.kmh / 3.6f / 0.51f;
        const std::array<float, 2> wheels { omega, omega };
        float perWheel = drivetrain.Begin(0.0f, c.lever, wheels, kStep).brakeTorque;
        // The retarder's torque is multiplied by the final drive and then split between two
        // wheels, so dividing by this leaves only the share set by lever and speed.
        float full
            = drivetrain.GetRetarder().Settings().maxTorque * drivetrain.Settings().differential.finalDrive / 2.0f;
        EXPECT_NEAR(perWheel / full, c.share, 1e-3f) << c.kmh << " km/h, lever " << c.lever;
    }
}

TEST(Drivetrain, ClutchLetsGoAsTheTruckBrakesToAStop)
{
    StraightRoad road;
    road.RollAt(30.0f, 4);
    // 15000 N·m on each wheel slows 40 t by roughly 1.5 m/s², so the stop takes about 6 s; the
    // time limit only ends a run that never stops.
    while (road.Kmh() > 0.01f && road.time < 30.0f) {
        road.Step(0.0f, 15000.0f);
        EXPECT_GT(road.drivetrain.Rpm(), 500.0f) << "the engine must not stall, at " << road.Kmh() << " km/h";
    }
    for (int i = 0; i < 240; ++i)
        road.Step(0.0f, 15000.0f);
    EXPECT_LT(road.Kmh(), 0.01f);
    EXPECT_EQ(road.drivetrain.GetClutch().Engagement(), 0.0f);
    EXPECT_NEAR(road.drivetrain.Rpm(), 600.0f, 10.0f);
    EXPECT_EQ(road.drivetrain.GetGearbox().CurrentGear(), 0) << "ready to pull away";
}

TEST(Drivetrain, LimiterClosesTheThrottleOverTheLastTwoKmh)
{
    struct Case {
        float throttle;
        float kmh;
        float expected;
    };
    // With a limit of 90, 89 km/h leaves (90 - 89) / 2 = 0.5 of the throttle, so 0.6 becomes 0.3.
    // The sign of the speed does not matter, and a throttle above 1 counts as 1.
    const Case cases[] = {
        // throttle km/h   let through
        { 1.0f, 80.0f, 1.0f },
        { 1.0f, 88.0f, 1.0f },
        { 1.0f, 89.0f, 0.5f },
        { 0.6f, 89.0f, 0.3f },
        { 1.0f, 90.0f, 0.0f },
        { 1.0f, 95.0f, 0.0f },
        { 1.0f, -89.0f, 0.5f },
        { 1.5f, 10.0f, 1.0f },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Drivetrain::LimitThrottle(c.throttle, c.kmh, 90.0f), c.expected, 1e-5f) << c.kmh << " km/h";
}

TEST(Drivetrain, CheckNamesThePart)
{
    engine::DrivetrainSettings settings;
    EXPECT_TRUE(settings.Check());
    settings.gearbox.forwardRatios = { 3.0f, 4.0f };
    auto checked = settings.Check();
    ASSERT_FALSE(checked);
    // Finding the text at position 0 means the message starts with the part's name, followed by
    // the setting's.
    EXPECT_EQ(checked.error().rfind("gearbox.forwardRatios", 0), 0u) << checked.error();
}

} // namespace
