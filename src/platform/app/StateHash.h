#pragma once

#include <cstdint>

namespace engine {

/// A fingerprint of where a run stands: every object's world position and rotation (all live
/// scenes, in hierarchy order), every body's linear and angular velocity, and the random
/// source's state, hashed bit for bit. Two runs with the same seed, frame time and inputs must
/// give the same hash; any drift in the world, the truck, the trailer or the traffic shows.
class StateHash {
public:
    static uint64_t Compute();
};

} // namespace engine
