#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/ColliderPair.h"
#include "platform/scene/ObjRef.h"

class btDispatcher;

namespace engine {

class Collider;
class CollisionMatrix;

/// Which colliders touch which, step by step, to report the pairs that begin touching. Read
/// from the contact manifolds before each substep's solve, so the velocities are those the
/// bodies met with. Contact points between layers that do not collide are dropped here, before
/// the solver sees them (a body's children may sit on different layers).
class ContactTracker {
public:
    struct Begin {
        ObjRef<Collider> a;
        ObjRef<Collider> b;
        glm::vec3 point { 0.0f };
        glm::vec3 normalOnB { 0.0f }; ///< unit, from b towards a
        glm::vec3 velocityA { 0.0f }; ///< m/s at the point
        glm::vec3 velocityB { 0.0f };
    };

    void BeginStep();
    /// One substep's manifolds, before its solve.
    void Scan(btDispatcher& dispatcher, const CollisionMatrix& matrix);
    /// The pairs that touched this step and not the step before.
    std::vector<Begin> EndStep();
    void Forget(ObjectId id);
    size_t Count() const { return touching.size(); }

private:
    std::unordered_map<ColliderPair, Begin, ColliderPairHash> thisStep;
    std::vector<ColliderPair> thisStepOrder;
    std::unordered_set<ColliderPair, ColliderPairHash> touching; ///< as of the last finished step
};

} // namespace engine
