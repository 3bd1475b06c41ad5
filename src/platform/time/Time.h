#pragma once

#include <cstdint>

namespace engine {

/// The game clock, read by every component: scaled time that follows the time scale (0 pauses
/// the game) and real time that goes on regardless. Main thread only. The application calls
/// BeginFrame once at the start of every frame and SetInFixedStep around the fixed steps.
class Time {
public:
    static constexpr float kMaxDelta = 0.333f; ///< seconds of real time one frame may count
    static constexpr float kDefaultFixedStep = 0.02f; ///< seconds of scaled time per fixed step

    /// Scaled seconds of this frame: min(RealDelta(), MaxDelta()) × Scale(). Inside a fixed step
    /// it is FixedStep() instead, so per-step code can use it for either.
    static float Delta();
    /// Real seconds since the previous frame, neither scaled nor capped.
    static float RealDelta();

    /// Game seconds per real second; 0 stands the game still, 1 is normal speed.
    static float Scale();
    /// `scale` must be 0 or more; a negative or NaN scale is a programmer error and counts as 0.
    static void SetScale(float scale);

    /// Scaled seconds per fixed (physics) step; 0 or less means no fixed steps are run.
    static float FixedStep();
    static void SetFixedStep(float seconds);

    /// Scaled seconds since start: the sum of every frame's Delta().
    static double Now();
    /// Real seconds since start: the sum of every frame's RealDelta().
    static double RealNow();
    /// Frames begun since start; 0 before the first BeginFrame.
    static std::int64_t Frame();
    /// Longest step a frame counts, in real seconds; a longer frame (a hitch, a stop in the
    /// debugger) advances scaled time by MaxDelta() × Scale() only.
    static constexpr float MaxDelta() { return kMaxDelta; }

    /// Starts a frame that began `realSeconds` after the previous one (0 or more): advances
    /// Frame(), RealNow(), RealDelta(), Delta() and Now().
    static void BeginFrame(float realSeconds);
    /// Marks whether the fixed steps are running, which Delta() reports.
    static void SetInFixedStep(bool inFixedStep);
    static bool InFixedStep();

    /// Back to the state at start (frame 0, scale 1, default fixed step); for tests.
    static void Reset();
};

} // namespace engine
