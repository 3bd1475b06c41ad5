/*
 * Paces frames by sleeping until a scheduled start time and then storing that time for the next
 * call. SleepUntilNextFrame reads the clock once and hands that reading to NextFrameStart and
 * TimeToWait, so both judge the same instant. The clock and the sleep are injected functions.
 */
#include "platform/time/FrameLimiter.h"

#include <thread>

namespace engine {

FrameLimiter::FrameLimiter()
    : FrameLimiter([] { return Clock::now(); }, [](Clock::time_point until) { std::this_thread::sleep_until(until); })
{
}

FrameLimiter::FrameLimiter(std::function<Clock::time_point()> now, std::function<void(Clock::time_point)> sleepUntil)
    : readClock(std::move(now))
    , sleepUntil(std::move(sleepUntil))
{
    SetTargetFrameRate(kDefaultFrameRate);
}

void FrameLimiter::SetTargetFrameRate(int framesPerSecond)
{
    frameRate = framesPerSecond > 0 ? framesPerSecond : 0;
    period = frameRate > 0 ? Clock::duration(std::chrono::seconds(1)) / frameRate : Clock::duration::zero();
    // A new rate starts a new cadence.
    frameStart.reset();
}

void FrameLimiter::SleepUntilNextFrame()
{
    const Clock::time_point current = readClock();
    // The first call after construction or a rate change has no earlier start to measure from, so
    // it only records one.
    if (!frameStart || period == Clock::duration::zero()) {
        frameStart = current;
        return;
    }
    const Clock::time_point next = NextFrameStart(current, *frameStart);
    if (TimeToWait(current, *frameStart) > Clock::duration::zero()) sleepUntil(next);
    // Stores the planned start, not the actual wake-up time, so oversleeping shortens the next
    // wait.
    frameStart = next;
}

FrameLimiter::Clock::duration FrameLimiter::TimeToWait(Clock::time_point now, Clock::time_point lastFrameStart) const
{
    if (period == Clock::duration::zero()) return Clock::duration::zero();
    const Clock::time_point due = lastFrameStart + period;
    return now < due ? due - now : Clock::duration::zero();
}

FrameLimiter::Clock::time_point FrameLimiter::NextFrameStart(
    Clock::time_point now, Clock::time_point lastFrameStart) const
{
    if (period == Clock::duration::zero()) return now;
    // With a 16 ms period and a last start at 0, now = 20 is 4 ms late and keeps 16; now = 40 is
    // 24 ms late and restarts at 40.
    const Clock::time_point due = lastFrameStart + period;
    // Late by less than a period: keep the cadence, the next sleep comes out shorter.
    return now - due < period ? due : now;
}

} // namespace engine
