/*
 * Drives a clutch on its own with fixed engine and gearbox speeds and checks how far it closes.
 * Each table row feeds the same inputs to a fresh clutch for a whole second, so it judges the
 * settled engagement, while the second test looks at single steps to see the rate.
 */
#include <gtest/gtest.h>

#include "platform/vehicle/Clutch.h"

namespace {

using engine::Clutch;

constexpr float kStep = 1.0f / 120.0f;
constexpr float kIdle = 600.0f;

TEST(Clutch, EngagementByRoadSpeedAndLaunch)
{
    struct Case {
        const char* what;
        float engineRpm;
        float inputRpm;
        float engineTorque; // N·m
        float throttle;
        bool inGear;
        bool running;
        float engagement; // after a second
    };
    // The last two launch rows agree on a full capacity of 4000 N·m: 2000 / 4000 gives 0.5, and
    // twice 1600 / 4000 gives 0.8.
    const Case cases[] = {
        // what                            engine   input    torque   throttle gear   running engagement
        { "no gear in", 1500.0f, 1500.0f, 2400.0f, 1.0f, false, true, 0.0f },
        { "engine off", 1500.0f, 1500.0f, 2400.0f, 1.0f, true, false, 0.0f },
        { "road turns it above idle", 900.0f, 900.0f, 0.0f, 0.0f, true, true, 1.0f },
        { "standing without throttle", 600.0f, 0.0f, 2000.0f, 0.0f, true, true, 0.0f },
        { "rolling back", 600.0f, -300.0f, 0.0f, 0.0f, true, true, 0.0f },
        { "half way down to a stop", 600.0f, 575.0f, 0.0f, 0.0f, true, true, 0.5f },
        { "launch below engage rpm", 650.0f, 0.0f, 1300.0f, 1.0f, true, true, 0.0f },
        { "launch mid-way passes the torque", 850.0f, 0.0f, 2000.0f, 1.0f, true, true, 0.5f },
        { "launch at lock rpm passes twice", 1000.0f, 0.0f, 1600.0f, 1.0f, true, true, 0.8f },
    };
    for (const Case& c : cases) {
        Clutch clutch;
        // At the closing rate of 4 per second checked below, full engagement takes 30 steps, so
        // 120 leave only the settled value.
        for (int i = 0; i < 120; ++i)
            clutch.Update(c.engineRpm, c.inputRpm, c.engineTorque, c.throttle, kIdle, c.inGear, c.running, kStep);
        EXPECT_NEAR(clutch.Engagement(), c.engagement, 1e-4f) << c.what;
    }
}

TEST(Clutch, ClosesSmoothlyByRoadAndOpensAtOnce)
{
    Clutch clutch;
    clutch.Update(900.0f, 900.0f, 0.0f, 0.0f, kIdle, true, true, kStep);
    EXPECT_NEAR(clutch.Engagement(), 4.0f * kStep, 1e-6f) << "closes at closeRate";
    clutch.SetEngagement(1.0f);
    clutch.Update(900.0f, 900.0f, 0.0f, 0.0f, kIdle, false, true, kStep);
    EXPECT_EQ(clutch.Engagement(), 0.0f) << "a gear coming out opens it at once";
    EXPECT_EQ(clutch.Capacity(), 0.0f);
}

} // namespace
