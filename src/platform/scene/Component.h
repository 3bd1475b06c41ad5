#pragma once

#include <cstdint>

#include "platform/scene/ComponentType.h"
#include "platform/scene/Object.h"
#include "platform/time/Routine.h"
#include "platform/time/RoutineScheduler.h"

namespace engine {

class GameObject;
class Transform;
class Reflector;
class Collider;
struct Contact;

/// Behaviour attached to a game object. The engine calls the lifecycle steps below; a class
/// overrides the ones it needs. Fields the scene sets are listed in Reflect.
///
/// Order: OnCreate (once, when the object is first active in the hierarchy), OnActivate (each
/// time it becomes active and enabled), OnStart (once, before its first step), OnInput (once a
/// frame, after the frame's input events and before its fixed steps, so that what the player
/// does reaches the physics in the same frame), OnFixedStep, OnFrame, OnLateFrame (each frame
/// while active and enabled), OnDeactivate, OnDestroy (once, if OnCreate ran).
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    const ComponentType& Type() const { return *type; }
    /// Whether this is exactly of `kind` (not a class derived from it).
    bool IsA(const ComponentType& kind) const { return type == &kind; }

    /// A disabled component keeps its object but gets no steps; its routines go on.
    bool enabled() const { return isEnabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    /// The scene-set fields, for loading, cloning and the debug dump.
    virtual void Reflect(Reflector& reflector);

    /// Starts a timed routine owned by this component; it runs at once up to its first wait.
    /// Routines end when the object is deactivated or destroyed. On an inactive object nothing
    /// starts (one log line) and the invalid id is returned.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    template <class T> T* Get() const;

    // Lifecycle, called by the engine.
    virtual void OnCreate() { }
    virtual void OnActivate() { }
    virtual void OnStart() { }
    virtual void OnInput();
    virtual void OnFixedStep();
    virtual void OnFrame();
    virtual void OnLateFrame();
    virtual void OnDeactivate() { }
    virtual void OnDestroy() { }
    virtual void OnAppPause(bool /*paused*/) { }
    virtual void OnAppQuit() { }

    // Physics reports for this object's colliders.
    virtual void OnTriggerEnter(Collider& /*other*/) { }
    virtual void OnTriggerStay(Collider& /*other*/) { }
    virtual void OnTriggerExit(Collider& /*other*/) { }
    virtual void OnContactBegin(const Contact& /*contact*/) { }

    bool IsCreated() const { return created; }
    bool IsStarted() const { return started; }
    bool IsDestroying() const { return destroying; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend class SceneBuilder;
    friend class ComponentType;
    friend class StepList;

    GameObject* owner = nullptr;
    const ComponentType* type = nullptr;
    bool isEnabled = true;
    bool created = false;
    bool started = false;
    bool activated = false; ///< OnActivate delivered and not yet undone by OnDeactivate
    bool destroying = false;
    bool pendingStart = false;
    // Steps the class does not override: known from its type when it is made (ComponentType::Create),
    // and otherwise dropped out of the step lists after their first call.
    uint8_t stepsWanted = 0b1111;
    int32_t stepSlots[4] = { -1, -1, -1, -1 };
};

} // namespace engine

// Component::Get and the other templates that need the whole GameObject are defined there.
#include "platform/scene/GameObject.h"
