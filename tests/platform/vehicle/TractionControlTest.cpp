/*
 * Feeds wheel spin values to the traction control at a fixed step and checks the throttle factor
 * it returns, from 1 for all the throttle to 0 for none. The factor is kept between updates, so
 * the checks in the first test build on each other in order.
 */
#include <gtest/gtest.h>

#include "platform/vehicle/TractionControl.h"

namespace {

using engine::TractionControl;

constexpr float kStep = 1.0f / 120.0f;

TEST(TractionControl, TakesThrottleWhileSpinningAndGivesItBackSlowly)
{
    TractionControl control;
    EXPECT_EQ(control.Update(0.05f, kStep), 1.0f) << "gripping: all the throttle";
    for (int i = 0; i < 60; ++i)
        control.Update(0.6f, kStep);
    EXPECT_EQ(control.Factor(), 0.0f) << "spinning for half a second cuts the throttle";
    control.Update(0.0f, kStep);
    // One step gives back 2 x 1/120 = 0.0167, so a full recovery from 0 takes half a second; the
    // 120 steps below are enough and the factor must stop at 1.
    EXPECT_NEAR(control.Factor(), 2.0f * kStep, 1e-6f) << "given back at the recover rate";
    for (int i = 0; i < 120; ++i)
        control.Update(0.0f, kStep);
    EXPECT_EQ(control.Factor(), 1.0f);
    // Part-way into the band the throttle settles part-way.
    for (int i = 0; i < 240; ++i)
        control.Update(0.245f, kStep);
    EXPECT_NEAR(control.Factor(), 0.5f, 1e-3f);
}

TEST(TractionControl, OffLetsEverythingThrough)
{
    engine::TractionControlSettings settings;
    // With the control off, even a spin far above the 0.6 that cut the throttle earlier leaves the
    // factor at 1.
    settings.enabled = false;
    TractionControl control(settings);
    EXPECT_EQ(control.Update(5.0f, kStep), 1.0f);
}

} // namespace
