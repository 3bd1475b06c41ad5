#pragma once

#include <btBulletCollisionCommon.h>

namespace engine {

/// Exact overlap of two shapes from Bullet's narrow phase (closest points at a distance of 0
/// or less), without touching any persistent contact of the world. Box tests come first and
/// decide most pairs: world boxes apart are apart, and two boxes are decided by their separating
/// axes; the narrow phase only sees the pairs that come within a millimetre of touching.
class OverlapTester {
public:
    enum class BoxAnswer { Apart, Overlap, Unsure };

    explicit OverlapTester(btCollisionWorld& world);

    bool Overlaps(const btCollisionShape* shapeA, const btTransform& poseA, const btCollisionShape* shapeB,
        const btTransform& poseB);

    /// What the separating axes of two boxes say: Apart when the boxes are apart by more than
    /// `tolerance` metres; Overlap when their cores (each box less its collision margin, which
    /// the narrow phase rounds its edges with) overlap by more; otherwise Unsure.
    static BoxAnswer Boxes(
        const btBoxShape& a, const btTransform& poseA, const btBoxShape& b, const btTransform& poseB, float tolerance);
    /// The narrow phase alone, whatever the box tests would say.
    bool Exact(const btCollisionShape* shapeA, const btTransform& poseA, const btCollisionShape* shapeB,
        const btTransform& poseB);

private:
    btCollisionWorld& world;
    // Stand-ins for the two sides: always awake and unconstrained, so that no algorithm
    // declines the pair for the state of the real objects (asleep, jointed).
    btCollisionObject first;
    btCollisionObject second;
};

} // namespace engine
