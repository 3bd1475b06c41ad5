#pragma once

#include <unordered_map>
#include <vector>

#include "platform/physics/ColliderPair.h"
#include "platform/scene/ObjRef.h"

class btCollisionWorld;

namespace engine {

class Collider;
class CollisionMatrix;
class NativeCollider;
class OverlapTester;

/// Which colliders overlap which trigger volumes, step by step. Overlaps are exact (the narrow
/// phase at distance 0 or less), found among the broad phase's pairs and compared with the
/// previous step's to give the enters, stays and exits.
class TriggerTracker {
public:
    struct Overlap {
        ObjRef<Collider> trigger; ///< the trigger volume (of two triggers, the first found)
        ObjRef<Collider> other;
        ColliderPair pair;
        bool announced = false; ///< its enter has been reported
    };
    struct Changes {
        std::vector<Overlap> exits;
        std::vector<Overlap> enters;
        std::vector<Overlap> stays;
    };

    /// Finds this step's overlaps in `world` (its pair cache must be up to date).
    Changes Update(btCollisionWorld& world, const CollisionMatrix& matrix, OverlapTester& tester);
    /// Ends every overlap of the collider with `id` and returns them, for their exits.
    std::vector<Overlap> Forget(ObjectId id);
    bool IsCurrent(const ColliderPair& pair) const { return current.contains(pair); }
    /// Notes that the overlap's enter is being reported; only those get stays and an exit.
    void Announce(const ColliderPair& pair);
    bool IsAnnounced(const ColliderPair& pair) const
    {
        auto found = current.find(pair);
        return found != current.end() && order[found->second].announced;
    }
    size_t Count() const { return order.size(); }

private:
    void Test(NativeCollider& trigger, NativeCollider& other, const CollisionMatrix& matrix, OverlapTester& tester,
        std::vector<Overlap>& found, std::unordered_map<ColliderPair, size_t, ColliderPairHash>& seen);

    std::vector<Overlap> order; ///< current overlaps, in the order they began
    std::unordered_map<ColliderPair, size_t, ColliderPairHash> current; ///< pair → index in order
};

} // namespace engine
