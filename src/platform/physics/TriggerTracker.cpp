/*
 * Finds trigger overlaps step by step and compares them with the previous step's. Update walks the
 * broad phase's pairs, splits compound bodies into their colliders and has Test collect the exact
 * overlaps in found and seen; it then sorts them into exits, enters and stays. The map current
 * holds indices into order, so whoever replaces order must rebuild current with it. Between
 * updates, Announce marks entries of order and Forget takes them out.
 */
#include "platform/physics/TriggerTracker.h"

#include <btBulletCollisionCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/NativeBody.h"
#include "platform/physics/NativeCollider.h"
#include "platform/physics/OverlapTester.h"

namespace engine {

namespace {
NativeCollider* TriggerOf(const btCollisionObject* object)
{
    NativeCollider* collider = NativeCollider::OfObject(object);
    return collider && collider->trigger ? collider : nullptr;
}
} // namespace

TriggerTracker::Changes TriggerTracker::Update(
    btCollisionWorld& world, const CollisionMatrix& matrix, OverlapTester& tester)
{
    std::vector<Overlap> found;
    std::unordered_map<ColliderPair, size_t, ColliderPairHash> seen;
    btBroadphasePairArray& pairs = world.getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        NativeCollider* triggerA = TriggerOf(a);
        NativeCollider* triggerB = TriggerOf(b);
        // Pairs without a trigger are dropped before any costly work.
        if (!triggerA && !triggerB) continue;
        if (triggerA && triggerB) {
            Test(*triggerA, *triggerB, matrix, tester, found, seen);
            continue;
        }
        NativeCollider& trigger = triggerA ? *triggerA : *triggerB;
        const btCollisionObject* other = triggerA ? b : a;
        if (NativeBody* body = NativeBody::OfObject(other)) {
            // The children are walked only while the compound is the shape the body has in the
            // world; otherwise the pair is skipped.
            if (body->body->getCollisionShape() != body->compound.get()) continue;
            for (int child = 0; child < body->compound->getNumChildShapes(); ++child)
                if (auto* collider
                    = static_cast<NativeCollider*>(body->compound->getChildShape(child)->getUserPointer()))
                    Test(trigger, *collider, matrix, tester, found, seen);
        } else if (NativeCollider* collider = NativeCollider::OfObject(other)) {
            Test(trigger, *collider, matrix, tester, found, seen);
        }
    }

    Changes changes;
    std::vector<Overlap> next;
    // Overlaps that last keep their place and their announced flag by being copied from the old
    // order. One that ended before it was announced vanishes without an exit.
    for (const Overlap& overlap : order) {
        if (seen.contains(overlap.pair))
            next.push_back(overlap);
        else if (overlap.announced)
            changes.exits.push_back(overlap);
    }
    for (const Overlap& overlap : found) {
        // Here current still describes the previous step, which is what tells a stay from an
        // enter; it must not be rebuilt before this loop ends.
        if (current.contains(overlap.pair)) {
            // Stays are listed whether announced or not, and the flag in this copy is false. The
            // real one is in order, where IsAnnounced reads it.
            changes.stays.push_back(overlap);
        } else {
            changes.enters.push_back(overlap);
            next.push_back(overlap);
        }
    }
    order = std::move(next);
    current.clear();
    for (size_t i = 0; i < order.size(); ++i)
        current.emplace(order[i].pair, i);
    return changes;
}

void TriggerTracker::Test(NativeCollider& trigger, NativeCollider& other, const CollisionMatrix& matrix,
    OverlapTester& tester, std::vector<Overlap>& found,
    std::unordered_map<ColliderPair, size_t, ColliderPairHash>& seen)
{
    if (!trigger.shape || !other.shape) return;
    // Parts of one body do not trigger each other, and two static volumes never meet.
    if (trigger.body && trigger.body == other.body) return;
    if (!trigger.body && !other.body) return;
    if (matrix.Ignores(trigger.layer, other.layer)) return;
    ColliderPair pair(trigger.id, other.id);
    // A pair already found is not tested or listed twice, so the first finding decides which
    // collider is stored as the trigger. Pairs that failed are not remembered and are tested again
    // if they come up again.
    if (seen.contains(pair)) return;
    if (!tester.Overlaps(trigger.shape.get(), trigger.WorldPose(), other.shape.get(), other.WorldPose())) return;
    seen.emplace(pair, found.size());
    found.push_back({ ObjRef<Collider>(&trigger.component), ObjRef<Collider>(&other.component), pair });
}

void TriggerTracker::Announce(const ColliderPair& pair)
{
    // A pair that is no longer current is ignored.
    if (auto found = current.find(pair); found != current.end()) order[found->second].announced = true;
}

std::vector<TriggerTracker::Overlap> TriggerTracker::Forget(ObjectId id)
{
    std::vector<Overlap> ended;
    std::vector<Overlap> kept;
    // The ended list also holds overlaps never announced; their flag lets the caller tell them
    // apart.
    for (const Overlap& overlap : order)
        (overlap.pair.Has(id) ? ended : kept).push_back(overlap);
    // Nothing was removed, so order and the indices in current still match and need no rebuild.
    if (ended.empty()) return ended;
    order = std::move(kept);
    current.clear();
    for (size_t i = 0; i < order.size(); ++i)
        current.emplace(order[i].pair, i);
    return ended;
}

} // namespace engine
