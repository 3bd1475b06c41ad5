#include "platform/physics/ReportDispatcher.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace engine {

namespace {


template <class F> void Guarded(Component& component, const char* report, F&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("physics: {} on '{}' failed in {}: {}", component.Type().Name(), component.gameObject().Path(),
            report, e.what());
    } catch (...) {
        Log::Error("physics: {} on '{}' failed in {}", component.Type().Name(), component.gameObject().Path(), report);
    }
}

/// The objects that hear about `collider`: its own and its body's.
std::vector<ObjRef<GameObject>> Receivers(Collider& collider)
{
    std::vector<ObjRef<GameObject>> receivers { &collider.gameObject() };
    if (Rigidbody* body = collider.attachedRigidbody(); body && &body->gameObject() != &collider.gameObject())
        receivers.emplace_back(&body->gameObject());
    return receivers;
}

/// Calls `call` for every component of the receivers that may hear a report now.
template <class F>
void Tell(
    const ReportDispatcher& dispatcher, const std::vector<ObjRef<GameObject>>& receivers, const char* report, F&& call)
{
    for (const ObjRef<GameObject>& handle : receivers) {
        GameObject* object = handle.get();
        if (!object || !object->activeInHierarchy() || object->IsDestroying()) continue;
        if (dispatcher.Unloading(object->GetScene())) continue;
        std::vector<ObjRef<Component>> components;
        for (const auto& component : object->Components())
            components.emplace_back(component.get());
        for (const ObjRef<Component>& target : components) {
            Component* component = target.get();
            // An earlier receiver may have switched the object off or destroyed this one.
            GameObject* still = handle.get();
            if (!component || component->IsDestroying() || !still || !still->activeInHierarchy()) continue;
            Guarded(*component, report, [&] { call(*component); });
        }
    }
}

} // namespace

void ReportDispatcher::Trigger(TriggerReport report, Collider& trigger, Collider& other)
{
    auto triggerSide = Receivers(trigger);
    auto otherSide = Receivers(other);
    ObjRef<Collider> triggerRef(&trigger);
    ObjRef<Collider> otherRef(&other);
    auto send = [&](const std::vector<ObjRef<GameObject>>& receivers, const ObjRef<Collider>& about) {
        const char* name = report == TriggerReport::Enter ? "OnTriggerEnter"
            : report == TriggerReport::Stay               ? "OnTriggerStay"
                                                          : "OnTriggerExit";
        Tell(*this, receivers, name, [&](Component& component) {
            // A receiver may have destroyed or switched off the other side meanwhile.
            Collider* subject = about.get();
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
    send(triggerSide, otherRef);
    send(otherSide, triggerRef);
}

void ReportDispatcher::ContactBegin(const ContactTracker::Begin& begin)
{
    Collider* a = begin.a.get();
    Collider* b = begin.b.get();
    if (!a || !b) return;
    auto sideA = Receivers(*a);
    auto sideB = Receivers(*b);
    auto send = [&](const std::vector<ObjRef<GameObject>>& receivers, const ObjRef<Collider>& self,
                    const ObjRef<Collider>& other, const glm::vec3& normal, const glm::vec3& relative) {
        Tell(*this, receivers, "OnContactBegin", [&](Component& component) {
            Collider* own = self.get();
            Collider* subject = other.get();
            if (!own || !subject) return;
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
    send(sideA, begin.a, begin.b, begin.normalOnB, begin.velocityA - begin.velocityB);
    send(sideB, begin.b, begin.a, -begin.normalOnB, begin.velocityB - begin.velocityA);
}


bool ReportDispatcher::Unloading(const Scene* scene) const { return scene && scene->IsUnloading(); }

} // namespace engine
