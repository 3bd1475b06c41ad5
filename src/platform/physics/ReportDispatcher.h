#pragma once

#include <vector>

#include "platform/physics/ContactTracker.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class Collider;
class GameObject;
class Scene;

/// Hands trigger and contact reports to components. Each report goes to both sides: the
/// components of each collider's object and, when the collider belongs to a body on another
/// object, of the body's object. Components get reports whether enabled or not (a report may
/// be what enables them); objects that are inactive, being destroyed or in a scene that is
/// being unloaded get none. A component that throws is logged and the rest still get theirs.
class ReportDispatcher {
public:
    enum class TriggerReport { Enter, Stay, Exit };

    void Trigger(TriggerReport report, Collider& trigger, Collider& other);
    void ContactBegin(const ContactTracker::Begin& begin);

    /// Whether `scene` is being unloaded: unloading is not leaving a volume.
    bool Unloading(const Scene* scene) const;

    /// The collider behind a handle the physics made from a collider, or null once it is gone.
    /// Such a handle can name nothing else, so no type check (dynamic_cast) is needed.
    static Collider* Live(const ObjRef<Collider>& made);
};

} // namespace engine
