#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/vehicle/Wheel.h"

namespace engine {

class Rigidbody;
class TruckController;

/// One ray-cast wheel of a truck or trailer, on a child of its body's object (the game's
/// templates keep them under "Wheel Colliders"). The object's position is the top of the
/// suspension: the wheel centre hangs below it along the body's down axis, at most
/// `settings.suspension.restLength` away. The body's WheelSet solves the wheels; this component
/// holds the wheel's settings and state and turns its visible model.
class WheelCollider : public Component {
public:
    WheelSettings settings;
    /// The visible wheel: placed at the wheel centre, steered and spun each frame.
    ObjRef<Transform> wheelModel;

    // State after the last physics step, for readouts and the game.
    bool isGrounded = false;
    float compression = 0.0f; ///< m the spring is compressed (0 at rest length)
    float load = 0.0f; ///< N the wheel carries
    float slipRatio = 0.0f;
    float slipAngle = 0.0f; ///< degrees
    float steerAngle = 0.0f; ///< degrees, + to the right; set by the vehicle before each step
    float spinAngle = 0.0f; ///< degrees turned so far, for the model
    glm::vec3 contactPoint { 0.0f }; ///< world, while grounded

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnLateFrame() override;

    /// The runtime wheel (spin, brake, tyre).
    Wheel& Runtime() { return wheel; }
    const Wheel& Runtime() const { return wheel; }

    /// The truck whose controls this wheel follows: the controller above it, or for a
    /// trailer's wheel the truck the trailer is coupled to; null when there is none.
    TruckController* carController() const;
    /// Looks for the truck again (after the truck was replaced or the trailer re-targeted).
    void RefreshController();
    /// The body the wheel belongs to (on this object or above it), or null.
    Rigidbody* Body() const;

private:
    Wheel wheel;
    ObjRef<TruckController> controller;
};

} // namespace engine
