#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

/// The firing strokes of a six-cylinder diesel, the core of the engine clips: one pressure
/// pulse per firing at a rate that may change over time, shaped by exhaust and block
/// resonances, with a diesel's injection clatter. Each cylinder fires a little differently,
/// which gives the idle its lope.
class DieselPulses {
public:
    static constexpr int kCylinders = 6;

    /// How the strokes sound at one moment.
    struct Stroke {
        float level = 1.0f; ///< pulse amplitude, about 0..1.5
        float combustion = 1.0f; ///< 0 compression only (cranking, running down), 1 burning fuel
    };
    using RateCurve = std::function<double(double seconds)>; ///< firings per second
    using StrokeCurve = std::function<Stroke(double seconds)>;

    /// `seconds` of mono sound at Synth::kRate, unscaled (the caller sets the level).
    /// With `loop` the sound wraps around: tails at the end sound at the start and the filters
    /// run continuously over the seam; a constant rate should then fit whole engine cycles.
    static std::vector<float> Render(
        double seconds, const RateCurve& rate, const StrokeCurve& stroke, bool loop, uint64_t seed);
};

} // namespace engine
