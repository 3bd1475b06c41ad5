/*
 * Checks the engine's torque curve, governors, friction, starter and settings without any vehicle
 * attached. The table tests ask for torque or fuel at a given rpm, which leaves the engine's own
 * speed alone. The others feed Torque at the current rpm back into Integrate step by step, so the
 * speed finds its own balance.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/vehicle/Engine.h"

namespace {

using engine::Engine;
using engine::EngineSettings;

// A newly built engine is stopped and gives no fuel, so tests that need combustion start from
// here.
Engine RunningEngine(EngineSettings settings = {})
{
    Engine engine(std::move(settings));
    engine.SetRunning(true);
    return engine;
}

TEST(Engine, FullLoadCurvePeaksBetween1000And1400Rpm)
{
    const Engine engine = RunningEngine();
    struct Case {
        float rpm;
        float torque; // N·m at full throttle
    };
    const Case cases[] = {
        // rpm    torque
        { 600.0f, 1320.0f },
        { 900.0f, 2160.0f },
        { 1000.0f, 2400.0f },
        { 1200.0f, 2400.0f },
        { 1400.0f, 2400.0f },
        { 1900.0f, 1776.0f },
        { 2000.0f, 1656.0f },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine.FullLoadTorque(c.rpm), c.torque, 1.0f) << c.rpm << " rpm";
        // Below the governor band full throttle gives exactly the published curve.
        EXPECT_NEAR(engine.Torque(1.0f, c.rpm), c.torque, 1.0f) << c.rpm << " rpm";
    }
    float peakPower = 0.0f;
    // Torque times angular speed is power in watts: 1776 N·m at 1900 rpm gives about 353 kW, just
    // over the lower bound.
    for (float rpm = 600.0f; rpm <= 2100.0f; rpm += 10.0f)
        peakPower = std::max(peakPower, engine.Torque(1.0f, rpm) * rpm * Engine::kRpmToRadPerSecond);
    EXPECT_GT(peakPower, 350000.0f);
    EXPECT_LT(peakPower, 550000.0f);
}

TEST(Engine, GovernorCutsFuelOverTheLastHundredRpm)
{
    const Engine engine = RunningEngine();
    struct Case {
        float rpm;
        float fuel;
    };
    // The cut is linear from 2000 to 2100 rpm: at 2050, (2100 - 2050) / 100 leaves 0.5.
    const Case cases[] = {
        // rpm     fuel at full throttle
        { 1990.0f, 1.0f },
        { 2000.0f, 1.0f },
        { 2050.0f, 0.5f },
        { 2100.0f, 0.0f },
        { 2400.0f, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine.Fuel(1.0f, c.rpm), c.fuel, 1e-4f) << c.rpm << " rpm";
    EXPECT_LT(engine.Torque(1.0f, 2150.0f), 0.0f) << "past the governor the engine only brakes";
}

TEST(Engine, ShutThrottleBrakesHarderAtHigherRpm)
{
    const Engine engine = RunningEngine();
    // Carries the last braking torque forward, so each speed must brake harder than the one
    // before.
    float previous = 0.0f;
    for (float rpm : { 1000.0f, 1500.0f, 2000.0f, 2400.0f }) {
        float braking = -engine.Torque(0.0f, rpm);
        EXPECT_GT(braking, previous) << rpm << " rpm";
        EXPECT_GT(braking, 150.0f) << rpm << " rpm";
        EXPECT_LT(braking, 400.0f) << rpm << " rpm";
        previous = braking;
    }
}

TEST(Engine, IdleGovernorHoldsIdleFromAboveAndBelow)
{
    // From 300 rpm the governor has to add fuel although the throttle is shut; from 1500 rpm
    // friction has to bring the speed down without undershooting for good. Five seconds cover
    // both.
    for (float start : { 300.0f, 1500.0f }) {
        Engine engine = RunningEngine();
        engine.SetRpm(start);
        for (int i = 0; i < 600; ++i)
            engine.Integrate(engine.Torque(0.0f, engine.Rpm()), 1.0f / 120.0f);
        EXPECT_NEAR(engine.Rpm(), 600.0f, 5.0f) << "from " << start << " rpm";
    }
}

TEST(Engine, StoppedEngineGivesNoFuelAndRunsDown)
{
    Engine engine;
    engine.SetRpm(1200.0f);
    EXPECT_EQ(engine.Fuel(1.0f, 1200.0f), 0.0f);
    // Without fuel the throttle has no effect and friction is all that remains.
    EXPECT_NEAR(engine.Torque(1.0f, 1200.0f), -engine.FrictionTorque(1200.0f), 1e-3f);
    for (int i = 0; i < 600; ++i)
        engine.Integrate(engine.Torque(1.0f, engine.Rpm()), 1.0f / 120.0f);
    EXPECT_LT(engine.Rpm(), 60.0f);
    // Friction must fade out at standstill; a constant drag would push the rpm below zero.
    EXPECT_GE(engine.Rpm(), 0.0f);
}

TEST(Engine, StarterCranksWithoutFuel)
{
    Engine engine;
    // Running stays off, so the starter alone turns the engine. Friction keeps it below the
    // starter's own speed.
    engine.SetCranking(true);
    for (int i = 0; i < 240; ++i)
        engine.Integrate(engine.Torque(0.0f, engine.Rpm()), 1.0f / 120.0f);
    EXPECT_GT(engine.Rpm(), 50.0f);
    EXPECT_LT(engine.Rpm(), engine.Settings().starterRpm);
}

TEST(Engine, CheckNamesTheBadValue)
{
    struct Case {
        const char* what;
        void (*spoil)(EngineSettings&);
        const char* message;
    };
    const Case cases[] = {
        // what                 spoil                                                      message names
        { "no torque", [](EngineSettings& s) { s.maxTorque = 0.0f; }, "maxTorque" },
        { "empty curve", [](EngineSettings& s) { s.torqueCurve.clear(); }, "torqueCurve" },
        { "curve falls back", [](EngineSettings& s) { s.torqueCurve[2].x = 100.0f; }, "torqueCurve" },
        { "idle above governor", [](EngineSettings& s) { s.idleRpm = 2500.0f; }, "governorRpm" },
        { "max below governor", [](EngineSettings& s) { s.maxRpm = 1500.0f; }, "maxRpm" },
        { "no inertia", [](EngineSettings& s) { s.inertia = 0.0f; }, "inertia" },
        { "NaN displacement", [](EngineSettings& s) { s.displacement = std::nanf(""); }, "displacement" },
    };
    // The defaults must pass first, otherwise a row could fail for a reason other than the value
    // it spoils.
    EXPECT_TRUE(EngineSettings {}.Check());
    for (const Case& c : cases) {
        EngineSettings settings;
        c.spoil(settings);
        auto checked = settings.Check();
        ASSERT_FALSE(checked) << c.what;
        EXPECT_NE(checked.error().find(c.message), std::string::npos) << c.what << ": " << checked.error();
    }
}

} // namespace
