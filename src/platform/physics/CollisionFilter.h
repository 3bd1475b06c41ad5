#pragma once

#include <btBulletCollisionCommon.h>

namespace engine {

class CollisionMatrix;

/// Decides which pairs of collision objects Bullet looks at. Broad phase: never two static
/// objects, never two parts of one body, no solid pair without a dynamic body. Narrow phase
/// (each substep): triggers are left to the trigger tracker, and pairs whose layers cannot
/// collide are skipped, so a change of the layer matrix counts at once.
class CollisionFilter final : public btOverlapFilterCallback {
public:
    explicit CollisionFilter(const CollisionMatrix& matrix)
        : matrix(matrix)
    {
    }

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    /// Whether the narrow phase should look at the two objects this substep.
    bool NeedsNarrowPhase(const btCollisionObject* a, const btCollisionObject* b) const;

    /// Bullet's near callback; the dispatcher must be a FilteringDispatcher.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

private:
    const CollisionMatrix& matrix;
};

/// A collision dispatcher that runs its pairs through a CollisionFilter.
class FilteringDispatcher final : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* configuration, const CollisionFilter& filter)
        : btCollisionDispatcher(configuration)
        , filter(filter)
    {
        setNearCallback(&CollisionFilter::NearCallback);
    }

    const CollisionFilter& filter;
};

} // namespace engine
