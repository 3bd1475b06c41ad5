#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace engine {

/// Caps the frame rate by sleeping out the rest of each frame. Frames start on a steady
/// cadence (start + n × period), so the sleeps' own overshoot does not add up to drift; a frame
/// that ran long is not slept after.
class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kDefaultFrameRate = 60;

    FrameLimiter();
    /// With an injected clock and sleep, for tests.
    FrameLimiter(std::function<Clock::time_point()> now, std::function<void(Clock::time_point)> sleepUntil);

    /// Frames per second; 0 or less means no cap.
    void SetTargetFrameRate(int framesPerSecond);
    int TargetFrameRate() const { return frameRate; }
    /// Length of one frame at the target rate; zero without a cap.
    Clock::duration FramePeriod() const { return period; }

    /// Called once per frame, at its end: sleeps until the next frame is due.
    void SleepUntilNextFrame();

    /// How long to sleep at `now` before the frame after the one that started at
    /// `lastFrameStart`; zero when that frame is already due or there is no cap.
    Clock::duration TimeToWait(Clock::time_point now, Clock::time_point lastFrameStart) const;
    /// When that next frame starts: one period after `lastFrameStart`, or `now` once more than a
    /// whole period late (a long frame is not made up with a burst of unslept ones).
    Clock::time_point NextFrameStart(Clock::time_point now, Clock::time_point lastFrameStart) const;

private:
    std::function<Clock::time_point()> readClock;
    std::function<void(Clock::time_point)> sleepUntil;
    int frameRate = 0;
    Clock::duration period {};
    std::optional<Clock::time_point> frameStart;
};

} // namespace engine
