/*
 * Checks the static clocks of the frame loop: scaled and real time, the frame count and the fixed
 * step. The state is shared by the whole process, so the fixture resets it before and after a
 * test. Tests set a scale or step first and then begin frames by hand.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/time/Time.h"

namespace {

using engine::Time;

class TimeTest : public testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
};

TEST_F(TimeTest, StartsAtFrameZeroWithNormalSpeed)
{
    EXPECT_EQ(Time::Frame(), 0);
    EXPECT_EQ(Time::Now(), 0.0);
    EXPECT_EQ(Time::RealNow(), 0.0);
    EXPECT_EQ(Time::Delta(), 0.0f);
    EXPECT_EQ(Time::Scale(), 1.0f);
    EXPECT_EQ(Time::FixedStep(), 0.02f);
    EXPECT_FALSE(Time::InFixedStep());
}

struct FrameCase {
    float scale;
    float realSeconds;
    float delta;
};

// The cap comes before the scale: 5 s at scale 0.5 gives 0.333 * 0.5 = 0.1665, not 0.333. The real
// clock is not capped.
TEST_F(TimeTest, FrameStepIsCappedRealTimeTimesScale)
{
    const FrameCase cases[] = {
        // time scale, real seconds, expected delta
        { 1.0f, 0.016f, 0.016f },
        { 2.0f, 0.1f, 0.2f },
        { 0.02f, 0.25f, 0.005f },
        { 0.0f, 0.25f, 0.0f },
        { 1.0f, 0.0f, 0.0f },
        { 1.0f, 1.0f, 0.333f }, // a hitch counts MaxDelta only
        { 0.5f, 5.0f, 0.1665f },
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", real " << c.realSeconds);
        // Each row starts afresh, so the clocks hold exactly one frame.
        Time::Reset();
        Time::SetScale(c.scale);
        Time::BeginFrame(c.realSeconds);
        EXPECT_FLOAT_EQ(Time::Delta(), c.delta);
        EXPECT_FLOAT_EQ(Time::RealDelta(), c.realSeconds);
        EXPECT_FLOAT_EQ(static_cast<float>(Time::Now()), c.delta);
        EXPECT_FLOAT_EQ(static_cast<float>(Time::RealNow()), c.realSeconds);
        EXPECT_EQ(Time::Frame(), 1);
    }
}

TEST_F(TimeTest, ClocksAddUpOverFramesAndScaleChanges)
{
    Time::BeginFrame(0.25f);
    Time::SetScale(0.0f);
    Time::BeginFrame(0.25f);
    Time::BeginFrame(0.25f);
    Time::SetScale(0.5f);
    Time::BeginFrame(0.5f);
    EXPECT_EQ(Time::Frame(), 4);
    // The last frame is capped to 0.333 s and then halved. Paused frames add to the real clock
    // alone.
    EXPECT_DOUBLE_EQ(Time::Now(), 0.25 + 0.0 + 0.0 + 0.5 * 0.333f);
    EXPECT_DOUBLE_EQ(Time::RealNow(), 1.25);
}

TEST_F(TimeTest, DeltaIsTheFixedStepInsideFixedSteps)
{
    Time::SetFixedStep(0.0004f);
    Time::BeginFrame(0.125f);
    Time::SetInFixedStep(true);
    EXPECT_FLOAT_EQ(Time::Delta(), 0.0004f);
    EXPECT_FLOAT_EQ(Time::RealDelta(), 0.125f);
    Time::SetInFixedStep(false);
    EXPECT_FLOAT_EQ(Time::Delta(), 0.125f);
}

TEST_F(TimeTest, ScaleBelowZeroOrNaNIsRefusedAsZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (float bad : { -0.5f, std::numeric_limits<float>::quiet_NaN() }) {
        SCOPED_TRACE(bad);
        // Keeps a zero left by the previous pass from satisfying the check below.
        Time::SetScale(1.0f);
        // In a debug build the call dies in a child process. With NDEBUG it runs in this process,
        // so its result can be examined afterwards.
        EXPECT_DEBUG_DEATH(Time::SetScale(bad), "SetScale");
#ifdef NDEBUG
        EXPECT_EQ(Time::Scale(), 0.0f);
        Time::BeginFrame(0.1f);
        // A NaN that got into the clock would stay, since any sum with NaN is NaN.
        EXPECT_FALSE(std::isnan(Time::Now()));
#endif
    }
}

TEST_F(TimeTest, ResetRestoresDefaults)
{
    Time::SetScale(0.02f);
    Time::SetFixedStep(0.0f);
    Time::SetInFixedStep(true);
    Time::BeginFrame(0.1f);
    Time::Reset();
    EXPECT_EQ(Time::Frame(), 0);
    EXPECT_EQ(Time::Now(), 0.0);
    EXPECT_EQ(Time::Scale(), 1.0f);
    EXPECT_EQ(Time::FixedStep(), Time::kDefaultFixedStep);
    EXPECT_FALSE(Time::InFixedStep());
}

} // namespace
