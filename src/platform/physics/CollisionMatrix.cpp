/*
 * Keeps one 32-bit row per layer, where a set bit means the two layers collide. SetIgnore writes
 * both rows, so a lookup may start from either layer.
 */
#include "platform/physics/CollisionMatrix.h"

#include <bit>

namespace engine {

namespace {
bool InRange(int layer) { return layer >= 0 && layer < Layers::kCount; }
} // namespace

void CollisionMatrix::SetIgnore(int a, int b, bool ignore)
{
    if (!InRange(a) || !InRange(b)) return;
    auto ua = static_cast<size_t>(a);
    auto ub = static_cast<size_t>(b);
    if (ignore) {
        collides[ua] &= ~(1u << b);
        collides[ub] &= ~(1u << a);
    } else {
        collides[ua] |= 1u << b;
        collides[ub] |= 1u << a;
    }
}

bool CollisionMatrix::Ignores(int a, int b) const
{
    if (!InRange(a) || !InRange(b)) return false;
    return (collides[static_cast<size_t>(a)] & (1u << b)) == 0;
}

uint32_t CollisionMatrix::CollidingWith(uint32_t layers) const
{
    uint32_t result = 0;
    while (layers) {
        int layer = std::countr_zero(layers);
        result |= collides[static_cast<size_t>(layer)];
        // Clears the lowest set bit: 0b1010 visits layer 1, then 3, and the loop ends at zero.
        layers &= layers - 1;
    }
    return result;
}

void CollisionMatrix::Reset() { collides.fill(0xffffffffu); }

} // namespace engine
