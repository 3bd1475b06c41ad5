#include <cmath>

#include <gtest/gtest.h>

#include "platform/vehicle/Wheel.h"

namespace {

using engine::Wheel;

constexpr float kStep = 1.0f / 120.0f;

TEST(Wheel, BrakeStopsAndHoldsButNeverTurnsTheWheelBack)
{
    struct Case {
        float omega; // rad/s at the start
        float brake; // N·m
        float drive; // N·m
        float expected; // rad/s after one step
        bool holds;
    };
    const Case cases[] = {
        // omega   brake      drive     expected       holds
        { 10.0f, 1800.0f, 0.0f, 9.0f, false }, // 1800 N·m for 1/120 s on 15 kg·m² takes 1 rad/s
        { 0.5f, 1800.0f, 0.0f, 0.0f, true }, // would overshoot: stops instead
        { -0.5f, 1800.0f, 0.0f, 0.0f, true },
        { 0.0f, 1800.0f, 900.0f, 0.0f, true }, // holds against less torque
        { 0.0f, 1800.0f, 3600.0f, 1.0f, false }, // gives way to more
        { 0.0f, 1.0e9f, 3600.0f, 0.0f, true },
        { 5.0f, 0.0f, 0.0f, 5.0f, false },
    };
    for (const Case& c : cases) {
        Wheel wheel;
        wheel.SetAngularVelocity(c.omega);
        wheel.BeginStep(c.brake, 0.0f, kStep);
        wheel.Drive(c.drive);
        for (int pass = 0; pass < 4; ++pass)
            wheel.SolveBrake();
        EXPECT_NEAR(wheel.AngularVelocity(), c.expected, 1e-4f) << c.omega << " rad/s, " << c.brake << " N·m";
        EXPECT_EQ(wheel.BrakeHolds(), c.holds) << c.omega << " rad/s, " << c.brake << " N·m";
    }
}

TEST(Wheel, RoadBringsTreadToTheGroundWithinItsLimit)
{
    struct Case {
        float omega; // rad/s
        float ground; // m/s under the wheel
        float limit; // N·s this step
        float impulse; // N·s the body gets
    };
    const Case cases[] = {
        // omega   ground   limit      impulse (+ forward)
        { 20.0f, 10.2f, 1000.0f, 0.0f }, // rolling: tread 10.2 m/s
        { 0.0f, 10.0f, 1.0e6f, -576.7f }, // locked wheel on a fixed body: spins up, within the limit
        { 0.0f, 10.0f, 100.0f, -100.0f }, // more than the tyre gives: the limit
    };
    for (const Case& c : cases) {
        Wheel wheel;
        wheel.SetAngularVelocity(c.omega);
        wheel.BeginStep(0.0f, 0.0f, kStep);
        wheel.SetRoadLimit(c.limit);
        float impulse = 0.0f;
        for (int pass = 0; pass < 4; ++pass)
            impulse += wheel.SolveRoad(c.ground, 0.0f);
        EXPECT_NEAR(impulse, c.impulse, 0.1f) << c.omega << " rad/s on " << c.ground << " m/s";
        EXPECT_NEAR(wheel.RoadImpulse(), c.impulse, 0.1f);
    }
}

TEST(Wheel, AntiLockLimitIsThePeakGripAtTheTread)
{
    Wheel wheel;
    EXPECT_NEAR(wheel.LockLimit(50000.0f), 0.85f * 50000.0f * 0.51f, 1.0f);
    engine::WheelSettings plain;
    plain.antiLock = false;
    EXPECT_TRUE(std::isinf(Wheel(plain).LockLimit(50000.0f)));
}

TEST(Wheel, CheckNamesTheBadValue)
{
    engine::WheelSettings settings;
    EXPECT_TRUE(settings.Check());
    settings.tyre.lowSpeed = 0.0f;
    auto checked = settings.Check();
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().rfind("tyre.lowSpeed", 0), 0u) << checked.error();
    settings = {};
    settings.radius = -1.0f;
    EXPECT_FALSE(settings.Check());
}

} // namespace
