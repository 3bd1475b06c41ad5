#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

/// The shared random source of all game code (xoshiro256**, seeded through SplitMix64).
/// The same seed gives the same sequence on every machine. Each engine context has its own
/// sequence. Main thread only: there is no lock, so worker threads must hand their work over
/// first. Until Seed or SeedFromTime is called the sequence starts from the clock.
class Random {
public:
    static void Seed(uint64_t seed);
    static void SeedFromTime();

    /// Whole number in [min, max): max is never returned; min when max <= min.
    static int Range(int min, int max);
    /// Number in [min, max], both ends included (the ends may come in either order).
    static float Range(float min, float max);
    /// Number in [0, 1], both ends included.
    static float Value();
    /// Point inside (or on) the circle of radius 1 about the origin, evenly spread over its area.
    static glm::vec2 InsideUnitCircle();
    /// Point on the sphere of radius 1 about the origin, evenly spread over its surface.
    static glm::vec3 OnUnitSphere();

    /// The next raw 64 bits of the sequence.
    static uint64_t Bits();

    /// Where the sequence stands (for the state hash of a run); reading it draws nothing.
    using StateWords = std::array<uint64_t, 4>;
    static StateWords Words();
};

} // namespace engine
