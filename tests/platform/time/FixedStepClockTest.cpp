/*
 * Feeds frame times to FixedStepClock and checks how many whole steps Advance returns and what
 * time Carried leaves for later frames. A table covers totals over many frames, including zero,
 * negative, NaN and infinite input; the single tests cover the cap, rounding, Reset and StepEarly.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/time/FixedStepClock.h"

namespace {

using engine::FixedStepClock;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct StepCase {
    const char* name;
    float scaledDelta;
    float fixedStep;
    int frames;
    // A range, since rounding may push the last step past the final frame: SlowMotion adds up to
    // 0.02 s, exactly 50 steps of 0.0004 s, so 49 also passes.
    int minSteps;
    int maxSteps;
};

class FixedStepClockSteps : public testing::TestWithParam<StepCase> { };

TEST_P(FixedStepClockSteps, RunsTheStepsTheFramesAddUpTo)
{
    const StepCase& c = GetParam();
    FixedStepClock clock;
    int total = 0;
    for (int i = 0; i < c.frames; ++i) {
        const int steps = clock.Advance(c.scaledDelta, c.fixedStep);
        ASSERT_GE(steps, 0);
        ASSERT_LE(steps, clock.MaxStepsPerFrame());
        total += steps;
    }
    EXPECT_GE(total, c.minSteps);
    EXPECT_LE(total, c.maxSteps);
}

// The capped rows expect 8 steps a frame from a default clock: 24 over 3 frames, 16 over 2.
const StepCase kStepCases[] = {
    // name, scaled delta, fixed step, frames, min steps, max steps
    { "OnePerFrame", 0.02f, 0.02f, 100, 100, 100 },
    { "SixtyFpsFiftyHz", 1.0f / 60.0f, 0.02f, 60, 50, 50 },
    { "TwoPerFrame", 0.04f, 0.02f, 10, 20, 20 },
    // the job-done slow motion: time scale 0.02, 0.0004 s steps, 60 fps
    { "SlowMotion", 0.02f / 60.0f, 0.0004f, 60, 49, 50 },
    { "PausedByScale", 0.0f, 0.02f, 60, 0, 0 },
    { "PausedByStep", 1.0f / 60.0f, 0.0f, 60, 0, 0 },
    { "NegativeStep", 1.0f / 60.0f, -0.02f, 60, 0, 0 },
    { "NaNStep", 1.0f / 60.0f, kNaN, 60, 0, 0 },
    { "NaNDelta", kNaN, 0.02f, 60, 0, 0 },
    { "NegativeDelta", -0.1f, 0.02f, 60, 0, 0 },
    { "TinyStepIsCapped", 1.0f / 60.0f, 1e-30f, 3, 24, 24 },
    { "InfiniteDeltaIsCapped", std::numeric_limits<float>::infinity(), 0.02f, 2, 16, 16 },
};

// The name becomes the test's suffix, so it must be unique in the table.
INSTANTIATE_TEST_SUITE_P(FixedStepClock, FixedStepClockSteps, testing::ValuesIn(kStepCases),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(FixedStepClock, SlowMotionRunsAtMostOneStepPerFrame)
{
    FixedStepClock clock;
    // A frame adds about 0.00033 s, less than one step, so a carried part step can complete only
    // one.
    for (int i = 0; i < 600; ++i)
        ASSERT_LE(clock.Advance(0.02f / 60.0f, 0.0004f), 1) << "frame " << i;
}

TEST(FixedStepClock, ALongFrameIsCappedAndItsBacklogDropped)
{
    FixedStepClock clock(8);
    // 1 s holds 50 steps; 8 run and the other 42 are dropped.
    EXPECT_EQ(clock.Advance(1.0f, 0.02f), 8);
    EXPECT_EQ(clock.Carried(), 0.0);
    // Without the drop the next frames would each run 8 more steps.
    EXPECT_EQ(clock.Advance(0.02f, 0.02f), 1);
    EXPECT_EQ(clock.Advance(0.02f, 0.02f), 1);
}

TEST(FixedStepClock, ExactlyTheCapKeepsTheRemainder)
{
    FixedStepClock clock(2);
    // 0.05 s is two steps and 0.01 s over. Reaching the cap without exceeding it drops nothing.
    EXPECT_EQ(clock.Advance(0.05f, 0.02f), 2);
    EXPECT_NEAR(clock.Carried(), 0.01, 1e-6);
}

TEST(FixedStepClock, AStepCompleteButForRoundingRunsAtOnce)
{
    // 3 × 0.1f falls a hair short of 0.3f in binary.
    FixedStepClock clock;
    EXPECT_EQ(clock.Advance(0.1f, 0.3f), 0);
    EXPECT_EQ(clock.Advance(0.1f, 0.3f), 0);
    EXPECT_EQ(clock.Advance(0.1f, 0.3f), 1);
    EXPECT_EQ(clock.Carried(), 0.0);
}

TEST(FixedStepClock, CarriesTheRemainderUntilReset)
{
    FixedStepClock clock;
    EXPECT_EQ(clock.Advance(0.015f, 0.02f), 0);
    EXPECT_EQ(clock.Advance(0.015f, 0.02f), 1);
    EXPECT_NEAR(clock.Carried(), 0.01, 1e-6);
    clock.Reset();
    EXPECT_EQ(clock.Carried(), 0.0);
    // With the 0.01 s still carried, this would reach 0.025 s and run a step.
    EXPECT_EQ(clock.Advance(0.015f, 0.02f), 0);
}

TEST(FixedStepClock, APauseKeepsTheRemainder)
{
    FixedStepClock clock;
    EXPECT_EQ(clock.Advance(0.015f, 0.02f), 0);
    EXPECT_EQ(clock.Advance(0.0f, 0.0f), 0);
    // 0.015 s from before the pause plus 0.005 s makes one step.
    EXPECT_EQ(clock.Advance(0.005f, 0.02f), 1);
}

TEST(FixedStepClock, AStepTakenEarlyIsPaidBackByTheNextFrames)
{
    // The loading frame's 1/60 s against steps of 0.02 s: its step comes early, and over a
    // second the frames run the fifty steps they add up to, no more.
    FixedStepClock clock;
    EXPECT_EQ(clock.Advance(1.0f / 60.0f, 0.02f), 0);
    clock.StepEarly(0.02f);
    // About 0.0167 - 0.02 = -0.0033 s; the next frame lifts it to 0.0133 s, still short of a step.
    EXPECT_LT(clock.Carried(), 0.0);
    EXPECT_EQ(clock.Advance(1.0f / 60.0f, 0.02f), 0) << "the next frame pays the step back";
    // Starts at 1 for the early step; two of the 60 frames have already run.
    int total = 1;
    for (int frame = 2; frame < 60; ++frame)
        total += clock.Advance(1.0f / 60.0f, 0.02f);
    EXPECT_EQ(total, 50);
}

TEST(FixedStepClock, ResetForgetsAStepOwed)
{
    FixedStepClock clock;
    clock.StepEarly(0.02f);
    clock.Reset();
    // If the debt of 0.02 s remained, this frame would only cancel it and return 0.
    EXPECT_EQ(clock.Advance(0.02f, 0.02f), 1);
}

} // namespace
