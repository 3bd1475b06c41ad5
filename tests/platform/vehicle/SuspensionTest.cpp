/*
 * Drives the suspension model with a one-dimensional mass on a spring and checks where it comes to
 * rest, how far it overshoots and when it must give no impulse. Corner integrates gravity and the
 * suspension's impulse step by step, so errors in the impulse show up as a wrong rest position or
 * a growing bounce. The remaining tests call Impulse, Force and the settings check directly with
 * single values.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/vehicle/Suspension.h"

namespace {

using engine::Suspension;
using engine::SuspensionSettings;

constexpr float kGravity = 9.81f;

// A body of `mass` kg resting on one spring, dropped from its rest length.
struct Corner {
    Suspension suspension;
    float mass;
    float compression = 0.0f; // m
    float speed = 0.0f; // m/s, + compressing
    float highest = 0.0f;

    // Speed is updated before position, and gravity before the impulse, so the suspension sees the
    // speed it has to counter in this step. The impulse is in N·s, hence the division by mass.
    void Step(float dt)
    {
        speed += kGravity * dt; // gravity compresses
        speed -= suspension.Impulse(compression, speed, mass, dt) / mass;
        compression += speed * dt;
        highest = std::max(highest, std::abs(compression));
    }
};

TEST(Suspension, SettlesUnderItsLoadAtAnyStiffnessAndStep)
{
    struct Case {
        float spring; // N/m
        float damper; // N·s/m
        float dt; // s
    };
    // The last rows are far too stiff for a plain explicit step: 1e9 N/m on 4000 kg at 0.02 s
    // gives k·dt²/m = 100. The rows without a damper must settle too, so the impulse itself has to
    // take energy out of the bounce.
    const Case cases[] = {
        // spring     damper    step
        { 350000.0f, 22000.0f, 1.0f / 120.0f },
        { 350000.0f, 22000.0f, 0.02f },
        { 350000.0f, 0.0f, 0.02f },
        { 5.0e7f, 1.0e5f, 0.02f },
        { 1.0e9f, 0.0f, 0.02f },
    };
    for (const Case& c : cases) {
        SuspensionSettings settings;
        settings.spring = c.spring;
        settings.damper = c.damper;
        Corner corner { Suspension(settings), 4000.0f };
        for (float t = 0.0f; t < 20.0f; t += c.dt)
            corner.Step(c.dt);
        // At rest the spring carries the weight: 4000 x 9.81 / 350000 = 0.112 m. The small
        // constant in the tolerance matters for the stiffest row, where rest is only about 0.00004
        // m.
        float rest = corner.mass * kGravity / c.spring;
        EXPECT_NEAR(corner.compression, rest, 0.02f * rest + 1e-6f) << c.spring << " N/m at " << c.dt << " s";
        // A free drop from rest length overshoots to twice the rest compression at most, plus the
        // first step of free fall before the spring is touched.
        EXPECT_LT(corner.highest, 2.0f * rest + kGravity * c.dt * c.dt + 1e-6f) << c.spring << " N/m";
    }
}

TEST(Suspension, DamperTakesTheBounceOut)
{
    Corner corner { Suspension(), 4000.0f };
    for (int i = 0; i < 120 * 3; ++i)
        corner.Step(1.0f / 120.0f);
    // 350000 N/m is the spring of default settings, so this line has to follow a change of that
    // default.
    float rest = corner.mass * kGravity / 350000.0f;
    EXPECT_NEAR(corner.compression, rest, 0.01f * rest);
    EXPECT_NEAR(corner.speed, 0.0f, 1e-3f);
}

TEST(Suspension, OnlyPushes)
{
    const Suspension suspension;
    EXPECT_EQ(suspension.Impulse(-0.05f, 0.0f, 4000.0f, 0.01f), 0.0f) << "wheel off the ground";
    // The spring pushes with 3500 N while the damper pulls with 22000 x 5 = 110000 N; the negative
    // sum must become zero, or the wheel would stick to the ground.
    EXPECT_EQ(suspension.Impulse(0.01f, -5.0f, 4000.0f, 0.01f), 0.0f) << "rebounding faster than the spring pushes";
    EXPECT_GT(suspension.Impulse(0.05f, 0.0f, 4000.0f, 0.01f), 0.0f);
    EXPECT_EQ(suspension.Impulse(0.05f, 0.0f, 4000.0f, 0.0f), 0.0f) << "no time, no impulse";
    EXPECT_NEAR(suspension.Force(0.1f, 0.5f), 350000.0f * 0.1f + 22000.0f * 0.5f, 1e-2f);
}

TEST(Suspension, CheckNamesTheBadValue)
{
    SuspensionSettings settings;
    EXPECT_TRUE(settings.Check());
    settings.travel = 1.0f;
    auto checked = settings.Check();
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find("travel"), std::string::npos);
    // Back to defaults before the next bad value, so that each check fails for one reason alone.
    settings = {};
    settings.spring = 0.0f;
    EXPECT_FALSE(settings.Check());
    settings = {};
    settings.antiRoll = -1.0f;
    checked = settings.Check();
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find("antiRoll"), std::string::npos);
}

} // namespace
