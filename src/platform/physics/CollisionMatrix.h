#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/Layers.h"

namespace engine {

/// Which of the 32 layers collide with which. Every pair collides until told otherwise; the
/// matrix is symmetric.
class CollisionMatrix {
public:
    CollisionMatrix() { Reset(); }

    /// Layers outside 0..31 are ignored.
    void SetIgnore(int a, int b, bool ignore);
    bool Ignores(int a, int b) const;
    bool Collides(int a, int b) const { return !Ignores(a, b); }
    /// The layers that collide with at least one layer of `layers` (a bit mask).
    uint32_t CollidingWith(uint32_t layers) const;
    /// Whether some layer of `a` collides with some layer of `b` (bit masks).
    bool AnyCollide(uint32_t a, uint32_t b) const { return (CollidingWith(a) & b) != 0; }
    void Reset();

private:
    std::array<uint32_t, Layers::kCount> collides {};
};

} // namespace engine
