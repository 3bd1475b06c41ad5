/*
 * Turns Bullet's contact manifolds into a list of collider pairs that have just begun to touch. A
 * step runs BeginStep, then Scan for its substeps, then EndStep, which compares the pairs gathered
 * with those left in `touching` by the step before. However many points or substeps a pair shows
 * up in, it is recorded once.
 */
#include "platform/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/NativeCollider.h"

namespace engine {

namespace {
glm::vec3 VelocityAt(const btCollisionObject* object, const btVector3& point)
{
    // Plain collision objects are not rigid bodies, so upcast gives null and they count as at
    // rest.
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body) return glm::vec3(0.0f);
    return BulletMath::ToGlm(body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()));
}
} // namespace

void ContactTracker::BeginStep()
{
    thisStep.clear();
    thisStepOrder.clear();
}

void ContactTracker::Scan(btDispatcher& dispatcher, const CollisionMatrix& matrix)
{
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* objectA = manifold->getBody0();
        const btCollisionObject* objectB = manifold->getBody1();
        // Runs backwards because removeContactPoint moves the last point into the freed slot, and
        // that one has been looked at already.
        for (int j = manifold->getNumContacts() - 1; j >= 0; --j) {
            btManifoldPoint& point = manifold->getContactPoint(j);
            NativeCollider* a = NativeCollider::At(objectA, point.m_index0);
            NativeCollider* b = NativeCollider::At(objectB, point.m_index1);
            if (!a || !b) continue;
            if (matrix.Ignores(a->layer, b->layer)) {
                manifold->removeContactPoint(j);
                continue;
            }
            ColliderPair pair(a->id, b->id);
            // The first point found for a pair stands, so its velocities predate whatever later
            // solves do to them.
            if (thisStep.contains(pair)) continue;
            Begin begin;
            begin.a = &a->component;
            begin.b = &b->component;
            begin.point = BulletMath::ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            begin.normalOnB = BulletMath::ToGlm(point.m_normalWorldOnB);
            begin.velocityA = VelocityAt(objectA, point.getPositionWorldOnA());
            begin.velocityB = VelocityAt(objectB, point.getPositionWorldOnB());
            thisStep.emplace(pair, begin);
            thisStepOrder.push_back(pair);
        }
    }
}

std::vector<ContactTracker::Begin> ContactTracker::EndStep()
{
    std::vector<Begin> begins;
    std::unordered_set<ColliderPair, ColliderPairHash> now;
    // Follows the order of discovery rather than the map's, so the reports do not depend on
    // hashing.
    for (const ColliderPair& pair : thisStepOrder) {
        now.insert(pair);
        if (!touching.contains(pair)) begins.push_back(thisStep.at(pair));
    }
    touching = std::move(now);
    thisStep.clear();
    thisStepOrder.clear();
    return begins;
}

void ContactTracker::Forget(ObjectId id)
{
    // A pair dropped here counts as new if a later step finds it again.
    std::erase_if(touching, [&](const ColliderPair& pair) { return pair.Has(id); });
}

} // namespace engine
