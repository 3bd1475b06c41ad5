#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "platform/time/FrameLimiter.h"

namespace {

using engine::FrameLimiter;
using Clock = FrameLimiter::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

const Clock::time_point kStart = Clock::time_point {} + std::chrono::hours(1);

// A clock that only moves when told to: work moves it, a sleep moves it to its end.
class FakeTime {
public:
    FrameLimiter Limiter()
    {
        return FrameLimiter([this] { return now; },
            [this](Clock::time_point until) {
                sleeps.push_back(until - now);
                if (until > now) now = until;
            });
    }
    Clock::time_point now = kStart;
    std::vector<Clock::duration> sleeps;
};

TEST(FrameLimiter, CapsAtSixtyByDefault)
{
    FrameLimiter limiter;
    EXPECT_EQ(limiter.TargetFrameRate(), 60);
    EXPECT_EQ(limiter.FramePeriod(), nanoseconds(16'666'666));
}

struct WaitCase {
    int frameRate;
    Clock::duration sinceFrameStart;
    Clock::duration wait;
};

TEST(FrameLimiter, WaitsOutTheRestOfTheFrame)
{
    const WaitCase cases[] = {
        // frame rate, time since the frame started, expected wait
        { 60, milliseconds(0), nanoseconds(16'666'666) },
        { 60, milliseconds(5), nanoseconds(11'666'666) },
        { 60, nanoseconds(16'666'666), nanoseconds(0) }, // exactly due
        { 60, milliseconds(40), nanoseconds(0) }, // behind: no sleep
        { 30, milliseconds(10), nanoseconds(23'333'333) },
        { 0, milliseconds(1), nanoseconds(0) }, // no cap
        { -1, milliseconds(1), nanoseconds(0) },
    };
    FrameLimiter limiter;
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameRate << " fps, " << c.sinceFrameStart.count() << " ns in");
        limiter.SetTargetFrameRate(c.frameRate);
        EXPECT_EQ(limiter.TimeToWait(kStart + c.sinceFrameStart, kStart), c.wait);
    }
}

TEST(FrameLimiter, NextFrameKeepsTheCadenceUnlessAWholeFrameBehind)
{
    FrameLimiter limiter;
    const Clock::duration period = limiter.FramePeriod();
    // Early or a little late: the next frame is one period on, whatever the sleep's precision.
    EXPECT_EQ(limiter.NextFrameStart(kStart + milliseconds(3), kStart), kStart + period);
    EXPECT_EQ(limiter.NextFrameStart(kStart + period + milliseconds(3), kStart), kStart + period);
    // More than a period late: start afresh instead of racing through unslept frames.
    const Clock::time_point late = kStart + 2 * period + milliseconds(1);
    EXPECT_EQ(limiter.NextFrameStart(late, kStart), late);
    limiter.SetTargetFrameRate(0);
    EXPECT_EQ(limiter.NextFrameStart(kStart + milliseconds(3), kStart), kStart + milliseconds(3));
}

TEST(FrameLimiter, FramesStayOnCadenceWithoutDrift)
{
    FakeTime time;
    FrameLimiter limiter = time.Limiter();
    limiter.SleepUntilNextFrame(); // the first frame only starts the cadence
    const Clock::time_point first = time.now;
    for (int frame = 1; frame <= 600; ++frame) {
        time.now += milliseconds(5) + microseconds(frame % 7 * 100); // the frame's work
        limiter.SleepUntilNextFrame();
    }
    ASSERT_EQ(time.sleeps.size(), 600u);
    EXPECT_EQ(time.now - first, 600 * limiter.FramePeriod());
}

TEST(FrameLimiter, DoesNotSleepWhenBehind)
{
    FakeTime time;
    FrameLimiter limiter = time.Limiter();
    limiter.SleepUntilNextFrame();
    for (int frame = 0; frame < 10; ++frame) {
        time.now += milliseconds(40);
        limiter.SleepUntilNextFrame();
    }
    EXPECT_TRUE(time.sleeps.empty());
    // Back to light frames: the cadence restarts from the last late frame, not from the start.
    const Clock::time_point resumed = time.now;
    time.now += milliseconds(2);
    limiter.SleepUntilNextFrame();
    ASSERT_EQ(time.sleeps.size(), 1u);
    EXPECT_EQ(time.now, resumed + limiter.FramePeriod());
}

TEST(FrameLimiter, NoCapNeverSleeps)
{
    FakeTime time;
    FrameLimiter limiter = time.Limiter();
    limiter.SetTargetFrameRate(0);
    for (int frame = 0; frame < 10; ++frame) {
        time.now += microseconds(100);
        limiter.SleepUntilNextFrame();
    }
    EXPECT_TRUE(time.sleeps.empty());
}

} // namespace
