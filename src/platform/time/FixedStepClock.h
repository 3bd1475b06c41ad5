#pragma once

namespace engine {

/// Turns each frame's scaled time into a whole number of fixed (physics) steps, carrying the
/// remainder to the next frame. A slow frame runs at most maxStepsPerFrame steps and forgets
/// the rest, so a heavy physics frame cannot make the next one heavier still.
class FixedStepClock {
public:
    static constexpr int kDefaultMaxStepsPerFrame = 8;

    /// `maxStepsPerFrame` is 1 or more.
    explicit FixedStepClock(int maxStepsPerFrame = kDefaultMaxStepsPerFrame);

    /// Adds `scaledDelta` seconds and returns how many steps of `fixedStep` seconds to run now
    /// (0 to maxStepsPerFrame). A step of 0 or less, a NaN, or no elapsed time gives 0 steps.
    [[nodiscard]] int Advance(float scaledDelta, float fixedStep);

    /// Owes one step of `fixedStep` seconds that runs now, before its time is complete: the
    /// frames after it pay it back before they run steps of their own.
    void StepEarly(float fixedStep);

    /// Forgets the carried remainder (and a step owed).
    void Reset();

    /// Scaled seconds carried towards the next step (below 0 while a step taken early is owed).
    double Carried() const { return carried; }
    int MaxStepsPerFrame() const { return maxSteps; }

private:
    int maxSteps;
    double carried = 0.0;
};

} // namespace engine
