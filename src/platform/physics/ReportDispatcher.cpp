/*
 * Turns one trigger overlap or contact into callbacks on the components of both sides. Trigger and
 * ContactBegin first record who is to hear, as handles, then Tell goes through those objects,
 * takes a snapshot of each one's components and calls them one by one through Guarded. A callback
 * may destroy, move or switch off anything involved, so handles are resolved again right before
 * each call instead of keeping pointers. Nothing is kept from one report to the next.
 */
#include "platform/physics/ReportDispatcher.h"

#include <algorithm>
#include <array>
#include <exception>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace engine {

namespace {

// Catches what the callback throws, so that the loops in Tell go on to the next component and the
// exception does not unwind into the physics step.
template <class F> void Guarded(Component& component, const char* report, F&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("physics: {} on '{}' failed in {}: {}", component.Type().Name(), component.gameObject().Path(),
            report, e.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no message to log.
        Log::Error("physics: {} on '{}' failed in {}", component.Type().Name(), component.gameObject().Path(), report);
    }
}

/// The objects that hear about `collider`: its own and its body's.
struct Receivers {
    // Two slots are enough: the collider's own object and, at most, one body object.
    std::array<ObjRef<GameObject>, 2> objects;
    size_t count = 0;

    explicit Receivers(Collider& collider)
    {
        objects[count++] = &collider.gameObject();
        // A body on the collider's own object is not added again, or its components would hear the
        // report twice. A collider on a child of the body gives two receivers, one on the body's
        // object gives one.
        if (Rigidbody* body = collider.attachedRigidbody(); body && &body->gameObject() != &collider.gameObject())
            objects[count++] = &body->gameObject();
    }
    const ObjRef<GameObject>* begin() const { return objects.data(); }
    const ObjRef<GameObject>* end() const { return objects.data() + count; }
};

/// An object's components, taken before any of them hears a report (a report may add or remove
/// components), each with its id to tell whether it is still there. Most objects have a few;
/// those fit without an allocation.
class ComponentHandles {
public:
    // The id decides whether the pointer may be used: the pointer is only compared with what the
    // id resolves to, and is not followed when they differ.
    struct Held {
        ObjectId id;
        Component* component = nullptr;
        /// The component, or null once it has been destroyed.
        Component* Live() const { return Object::Resolve(id) == component ? component : nullptr; }
    };

    explicit ComponentHandles(const GameObject& object)
    {
        const auto& all = object.Components();
        // Only the overflow needs heap space: 11 components put 8 in the array and reserve room
        // for 3.
        if (all.size() > kInline) more.reserve(all.size() - kInline);
        for (const auto& component : all) {
            Held held { component->Id(), component.get() };
            if (count < kInline)
                first[count++] = held;
            else
                more.push_back(held);
        }
    }
    template <class F> void ForEach(F&& call) const
    {
        // The array first, then the overflow, which keeps the order of the object's component
        // list.
        for (size_t i = 0; i < count; ++i)
            call(first[i]);
        for (const Held& held : more)
            call(held);
    }

private:
    static constexpr size_t kInline = 8;
    std::array<Held, kInline> first;
    size_t count = 0;
    std::vector<Held> more;
};

/// Calls `call` for every component of the receivers that may hear a report now.
template <class F>
void Tell(const ReportDispatcher& dispatcher, const Receivers& receivers, const char* report, F&& call)
{
    for (const ObjRef<GameObject>& handle : receivers) {
        GameObject* object = handle.get();
        if (!object || !object->activeInHierarchy() || object->IsDestroying()) continue;
        if (dispatcher.Unloading(object->GetScene())) continue;
        // Components added by a callback are not in this snapshot, so they do not hear the report
        // that was going on when they appeared.
        ComponentHandles components(*object);
        components.ForEach([&](const ComponentHandles::Held& target) {
            Component* component = target.Live();
            // An earlier receiver may have switched the object off or destroyed this one.
            GameObject* still = handle.get();
            // This return skips one component only; the loop still tries the others, each with its
            // own check.
            if (!component || component->IsDestroying() || !still || !still->activeInHierarchy()) return;
            Guarded(*component, report, [&] { call(*component); });
        });
    }
}

} // namespace

void ReportDispatcher::Trigger(TriggerReport report, Collider& trigger, Collider& other)
{
    // Both sides are worked out before the first callback, since a callback on the trigger's side
    // may destroy a collider or change which body it belongs to.
    Receivers triggerSide(trigger);
    Receivers otherSide(other);
    ObjRef<Collider> triggerRef(&trigger);
    ObjRef<Collider> otherRef(&other);
    auto send = [&](const Receivers& receivers, const ObjRef<Collider>& about) {
        const char* name = report == TriggerReport::Enter ? "OnTriggerEnter"
            : report == TriggerReport::Stay               ? "OnTriggerStay"
                                                          : "OnTriggerExit";
        Tell(*this, receivers, name, [&](Component& component) {
            // A receiver may have destroyed or switched off the other side meanwhile.
            Collider* subject = Live(about);
            if (!subject) return;
            switch (report) {
            case TriggerReport::Enter:
                component.OnTriggerEnter(*subject);
                break;
            case TriggerReport::Stay:
                component.OnTriggerStay(*subject);
                break;
            case TriggerReport::Exit:
                component.OnTriggerExit(*subject);
                break;
            }
        });
    };
    // Each side is told about the opposite collider, the trigger's side first.
    send(triggerSide, otherRef);
    send(otherSide, triggerRef);
}

void ReportDispatcher::ContactBegin(const ContactTracker::Begin& begin)
{
    // Both colliders must still exist, because the receivers are read from them; if either is
    // gone, neither side hears of the contact.
    Collider* a = Live(begin.a);
    Collider* b = Live(begin.b);
    if (!a || !b) return;
    Receivers sideA(*a);
    Receivers sideB(*b);
    auto send = [&](const Receivers& receivers, const ObjRef<Collider>& self, const ObjRef<Collider>& other,
                    const glm::vec3& normal, const glm::vec3& relative) {
        Tell(*this, receivers, "OnContactBegin", [&](Component& component) {
            Collider* own = Live(self);
            Collider* subject = Live(other);
            if (!own || !subject) return;
            // Filled anew for each component, so the body is the one the other collider has at the
            // moment of the call.
            Contact contact;
            contact.thisCollider = own;
            contact.collider = subject;
            contact.body = subject->attachedRigidbody();
            contact.point = begin.point;
            contact.normal = normal;
            contact.relativeVelocity = relative;
            component.OnContactBegin(contact);
        });
    };
    // Side B gets the mirror image of side A. If A falls at (0, -3, 0) onto a resting B with
    // normal (0, 1, 0), A hears that normal and velocity, and B hears (0, -1, 0) and (0, 3, 0).
    send(sideA, begin.a, begin.b, begin.normalOnB, begin.velocityA - begin.velocityB);
    send(sideB, begin.b, begin.a, -begin.normalOnB, begin.velocityB - begin.velocityA);
}

// An object without a scene counts as not unloading and still gets its reports.
bool ReportDispatcher::Unloading(const Scene* scene) const { return scene && scene->IsUnloading(); }

Collider* ReportDispatcher::Live(const ObjRef<Collider>& made)
{
    // A handle with id zero gives null without a lookup.
    Object* object = made.Id() ? Object::Resolve(made.Id()) : nullptr;
    return object ? static_cast<Collider*>(static_cast<Component*>(object)) : nullptr;
}

} // namespace engine
