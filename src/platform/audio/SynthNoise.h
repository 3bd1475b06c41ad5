#pragma once

#include <cstdint>

namespace engine {

/// A seeded noise source for the synthesised clips, so every run makes the same sounds
/// (the game's shared random source is left alone).
class SynthNoise {
public:
    explicit SynthNoise(uint64_t seed);

    /// Uniform in -1..1.
    float White();
    /// Uniform in `low`..`high`.
    float Uniform(float low, float high);
    /// Pink (-3 dB per octave), about -1..1.
    float Pink();
    /// Brown (-6 dB per octave), about -1..1.
    float Brown();

private:
    uint64_t Next();

    uint64_t state;
    float p0 = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0;
    float brown = 0;
};

} // namespace engine
