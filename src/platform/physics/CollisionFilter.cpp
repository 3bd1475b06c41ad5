/*
 * Sorts candidate pairs in two stages: the broad-phase callback decides by owning body, trigger
 * flag and dynamics whether a pair is kept, and the near callback decides by trigger flag and
 * layers whether contacts are computed. Both stages work from a Side, read afresh from the native
 * objects on each call.
 */
#include "platform/physics/CollisionFilter.h"

#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/NativeBody.h"
#include "platform/physics/NativeCollider.h"

namespace engine {

namespace {

struct Side {
    const NativeBody* body = nullptr; ///< the body it belongs to, if any
    bool trigger = false;
    bool dynamic = false;
    uint32_t layers = 0;
};

Side Describe(const btCollisionObject* object)
{
    Side side;
    if (const NativeBody* body = NativeBody::OfObject(object)) {
        side.body = body;
        side.dynamic = body->IsDynamic();
        side.layers = body->layerBits;
    } else if (const NativeCollider* collider = NativeCollider::OfObject(object)) {
        side.body = collider->body;
        side.trigger = collider->trigger;
        side.layers = collider->LayerBit();
    }
    return side;
}

} // namespace

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    Side a = Describe(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    Side b = Describe(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a.body && a.body == b.body) return false;
    // A body on either side is enough here, even one that is not dynamic. Layers are left out, so
    // a pair outlives changes to the matrix.
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
}

bool CollisionFilter::NeedsNarrowPhase(const btCollisionObject* a, const btCollisionObject* b) const
{
    Side sa = Describe(a);
    Side sb = Describe(b);
    if (sa.trigger || sb.trigger) return false;
    // A body's mask can carry several layers, and one colliding combination lets the whole pair
    // through.
    return matrix.AnyCollide(sa.layers, sb.layers);
}

void CollisionFilter::NearCallback(
    btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    const auto& filter = static_cast<FilteringDispatcher&>(dispatcher).filter;
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!filter.NeedsNarrowPhase(a, b)) {
        // A pair that stopped colliding must not leave its old contacts to the solver.
        if (pair.m_algorithm) {
            // The memory belongs to the dispatcher, so the algorithm is destroyed in place and
            // handed back. Null makes the default callback create a fresh one if the pair collides
            // again.
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

} // namespace engine
