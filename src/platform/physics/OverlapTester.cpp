/*
 * Answers whether two posed shapes overlap, trying cheap tests before Bullet's narrow phase.
 * Overlaps sends a pair of boxes through the separating axes and other pairs through their world
 * boxes, and what these leave open goes to Exact. Exact borrows the world's dispatcher, so the
 * tester must not outlive that world. It also fills the two member objects anew for each query, so
 * one tester cannot serve two queries at the same time.
 */
#include "platform/physics/OverlapTester.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace engine {

namespace {

/// Metres within which the box tests leave the answer to the narrow phase.
constexpr float kTolerance = 1e-3f;

/// The least overlap, in metres, of two boxes about `t` (B's centre in A's frame) along the
/// fifteen separating axes; negative when some axis separates them. `r` is B's rotation in A's
/// frame and `absR` its absolute values, padded against parallel edges.
float LeastOverlap(
    const btVector3& a, const btVector3& b, const btMatrix3x3& r, const btMatrix3x3& absR, const btVector3& t)
{
    float least = INFINITY;
    // A's faces
    for (int i = 0; i < 3; ++i) {
        // Half the width of B along A's axis i. Two aligned boxes with half extents of 1 and
        // centres 1.5 apart give 1 + 1 - 1.5 = 0.5; at 2.5 apart they give -0.5, which separates
        // them.
        float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        least = std::min(least, a[i] + rb - std::abs(t[i]));
    }
    // B's faces
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        // The centre offset along B's axis j, which is column j of `r`.
        float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        least = std::min(least, ra + b[j] - std::abs(along));
    }
    // Edge against edge: the axis A_i x B_j, measured in metres along its unit direction.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The length of the cross product of two unit axes is the sine of their angle.
            // Rounding can push the squared cosine past 1, and the clamp keeps that from becoming
            // a NaN.
            float length = std::sqrt(std::max(0.0f, 1.0f - r[i][j] * r[i][j]));
            // Near-parallel edges: the face axes already decide.
            if (length < 1e-3f) continue;
            // The axis is at right angles to A_i and B_j, so only the other two extents of each
            // box count. These sums are scaled by `length` and divided by it below, to be
            // comparable with a tolerance in metres.
            float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            float along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            least = std::min(least, (ra + rb - std::abs(along)) / length);
        }
    }
    return least;
}

// True settles that the shapes are apart; false settles nothing, since boxes around round or
// turned shapes can meet while the shapes do not.
bool BoxesApart(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
    const btTransform& poseB, float tolerance)
{
    btVector3 minA, maxA, minB, maxB;
    a.getAabb(poseA, minA, maxA);
    b.getAabb(poseB, minB, maxB);
    for (int axis = 0; axis < 3; ++axis)
        if (minA[axis] > maxB[axis] + tolerance || minB[axis] > maxA[axis] + tolerance) return true;
    return false;
}

// Receives the narrow phase's points and keeps just the answer; the base class would store them in
// a contact manifold.
class TouchResult final : public btManifoldResult {
public:
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b)
    {
        m_closestPointDistanceThreshold = 0.0f;
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override
    {
        // `depth` is a signed distance, negative when the shapes penetrate. Algorithms may also
        // report points that are still slightly apart, and those must not count.
        if (depth <= 0.0f) touching = true;
    }
    bool touching = false;
};

} // namespace

OverlapTester::OverlapTester(btCollisionWorld& world)
    : world(world)
{
    first.setActivationState(DISABLE_DEACTIVATION);
    second.setActivationState(DISABLE_DEACTIVATION);
}

OverlapTester::BoxAnswer OverlapTester::Boxes(
    const btBoxShape& a, const btTransform& poseA, const btBoxShape& b, const btTransform& poseB, float tolerance)
{
    // A rotation's transpose is its inverse, so this expresses B in A's frame.
    btMatrix3x3 r = poseA.getBasis().transpose() * poseB.getBasis();
    btVector3 t = poseA.getBasis().transpose() * (poseB.getOrigin() - poseA.getOrigin());
    btMatrix3x3 absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;
    if (LeastOverlap(a.getHalfExtentsWithMargin(), b.getHalfExtentsWithMargin(), r, absR, t) < -tolerance)
        return BoxAnswer::Apart;
    // Take half extents of 0.5 with a margin of 0.04, so cores of 0.46, aligned along one axis.
    // Centres 0.9 apart leave the cores 0.02 into each other: Overlap. At 0.95 the full boxes
    // still meet but the cores are 0.03 apart: Unsure.
    if (LeastOverlap(a.getHalfExtentsWithoutMargin(), b.getHalfExtentsWithoutMargin(), r, absR, t) > tolerance)
        return BoxAnswer::Overlap;
    return BoxAnswer::Unsure;
}

bool OverlapTester::Overlaps(
    const btCollisionShape* shapeA, const btTransform& poseA, const btCollisionShape* shapeB, const btTransform& poseB)
{
    if (!shapeA || !shapeB) return false;
    if (shapeA->getShapeType() == BOX_SHAPE_PROXYTYPE && shapeB->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        switch (Boxes(*static_cast<const btBoxShape*>(shapeA), poseA, *static_cast<const btBoxShape*>(shapeB), poseB,
            kTolerance)) {
        case BoxAnswer::Apart:
            return false;
        case BoxAnswer::Overlap:
            return true;
        case BoxAnswer::Unsure:
            break;
        }
    } else if (BoxesApart(*shapeA, poseA, *shapeB, poseB, kTolerance)) {
        return false;
    }
    return Exact(shapeA, poseA, shapeB, poseB);
}

bool OverlapTester::Exact(
    const btCollisionShape* shapeA, const btTransform& poseA, const btCollisionShape* shapeB, const btTransform& poseB)
{
    if (!shapeA || !shapeB) return false;
    // Bullet's setter takes a non-const pointer. The objects get the same shape and pose as the
    // wrappers below, so an algorithm finds the same pair whichever it reads.
    first.setCollisionShape(const_cast<btCollisionShape*>(shapeA));
    first.setWorldTransform(poseA);
    second.setCollisionShape(const_cast<btCollisionShape*>(shapeB));
    second.setWorldTransform(poseB);
    btCollisionObjectWrapper a(nullptr, shapeA, &first, poseA, -1, -1);
    btCollisionObjectWrapper b(nullptr, shapeB, &second, poseB, -1, -1);
    btDispatcher* dispatcher = world.getDispatcher();
    // No manifold is passed in; an algorithm that needs one makes its own.
    btCollisionAlgorithm* algorithm = dispatcher->findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algorithm) return false;
    TouchResult result(&a, &b);
    algorithm->processCollision(&a, &b, world.getDispatchInfo(), &result);
    // The memory belongs to the dispatcher, so `delete` would be wrong. The destructor has to run
    // first, as it releases a manifold the algorithm made.
    algorithm->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(algorithm);
    // The shapes may be gone right after the call, such as the sphere OverlapSphere keeps on its
    // stack.
    first.setCollisionShape(nullptr);
    second.setCollisionShape(nullptr);
    return result.touching;
}

} // namespace engine
