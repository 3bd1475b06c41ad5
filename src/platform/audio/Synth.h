#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Biquad;
class SynthNoise;

/// Small building blocks shared by the synthesised clips: the sample rate, a table sine,
/// envelopes, loop-safe adding and filtering, level and fades.
class Synth {
public:
    static constexpr int kRate = 44100; ///< Hz, every synthesised clip
    static constexpr double kPi = 3.14159265358979323846;

    /// Whole sample frames in `seconds`.
    static size_t Frames(double seconds);
    /// sin(2π × `cycles`), from a table with linear interpolation.
    static float Sine(double cycles);
    /// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
    static double NoteHz(double note);
    /// exp(-t / tau) for t ≥ 0, and 0 before the event.
    static float Decay(double t, double tau);
    /// A rise over `attack` seconds, then a fall with time constant `tau`.
    static float AttackDecay(double t, double attack, double tau);
    /// Gentle saturation that leaves small values alone.
    static float SoftClip(float x);

    /// Adds at `index` modulo the loop's length: a tail that runs past the end sounds at the start.
    static void AddWrapped(std::vector<float>& loop, int64_t index, float value);
    /// Runs `process` (one sample in, one out) over a loop twice and keeps the second pass, so
    /// filter state is continuous across the seam.
    template <class Process> static void FilterLoop(std::vector<float>& loop, Process&& process)
    {
        for (float x : loop)
            (void)process(x);
        for (float& x : loop)
            x = process(x);
    }

    /// Adds a struck resonance: a sine of `hz` decaying with time constant `tau`, from `start`
    /// seconds. With `loop` a tail past the end sounds at the start.
    static void AddRing(std::vector<float>& out, double start, double hz, double tau, float amp, bool loop = false);
    /// Adds a burst of noise decaying with time constant `tau`, through `filter`, from `start`.
    static void AddBurst(std::vector<float>& out, double start, double tau, float amp, Biquad filter, SynthNoise& noise,
        bool loop = false);

    /// Scales so the loudest sample reaches `peak`; silence stays silent.
    static void Normalize(std::vector<float>& samples, float peak);
    /// A raised-cosine fade over the last `seconds` of interleaved samples.
    static void FadeOut(std::vector<float>& samples, double seconds, int channels = 1);
    static std::vector<float> Interleave(const std::vector<float>& left, const std::vector<float>& right);
};

} // namespace engine
