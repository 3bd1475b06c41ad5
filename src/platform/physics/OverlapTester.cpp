#include "platform/physics/OverlapTester.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace engine {

namespace {

class TouchResult final : public btManifoldResult {
public:
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b)
    {
        m_closestPointDistanceThreshold = 0.0f;
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override
    {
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

bool OverlapTester::Overlaps(
    const btCollisionShape* shapeA, const btTransform& poseA, const btCollisionShape* shapeB, const btTransform& poseB)
{
    if (!shapeA || !shapeB) return false;
    first.setCollisionShape(const_cast<btCollisionShape*>(shapeA));
    first.setWorldTransform(poseA);
    second.setCollisionShape(const_cast<btCollisionShape*>(shapeB));
    second.setWorldTransform(poseB);
    btCollisionObjectWrapper a(nullptr, shapeA, &first, poseA, -1, -1);
    btCollisionObjectWrapper b(nullptr, shapeB, &second, poseB, -1, -1);
    btDispatcher* dispatcher = world.getDispatcher();
    btCollisionAlgorithm* algorithm = dispatcher->findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algorithm) return false;
    TouchResult result(&a, &b);
    algorithm->processCollision(&a, &b, world.getDispatchInfo(), &result);
    algorithm->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(algorithm);
    first.setCollisionShape(nullptr);
    second.setCollisionShape(nullptr);
    return result.touching;
}

} // namespace engine
