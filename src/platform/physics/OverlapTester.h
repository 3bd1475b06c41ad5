#pragma once

#include <btBulletCollisionCommon.h>

namespace engine {

/// Exact overlap of two shapes from Bullet's narrow phase (closest points at a distance of 0
/// or less), without touching any persistent contact of the world.
class OverlapTester {
public:
    explicit OverlapTester(btCollisionWorld& world);

    bool Overlaps(const btCollisionShape* shapeA, const btTransform& poseA, const btCollisionShape* shapeB,
        const btTransform& poseB);

private:
    btCollisionWorld& world;
    // Stand-ins for the two sides: always awake and unconstrained, so that no algorithm
    // declines the pair for the state of the real objects (asleep, jointed).
    btCollisionObject first;
    btCollisionObject second;
};

} // namespace engine
