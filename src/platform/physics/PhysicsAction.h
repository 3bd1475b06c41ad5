#pragma once

namespace engine {

/// Work that runs inside the physics step, once per substep, before that substep's collision
/// detection and solve: ray-cast wheels, thrusters. Register with PhysicsWorld::AddAction.
///
/// Inside a substep, Rigidbody reads the bodies' physics state (position(), velocity(),
/// GetPointVelocity()), Physics::Raycast sees the world as it is at that instant, and
/// Rigidbody::AddForce with ForceMode::Force or Acceleration acts over this substep only.
/// Objects must not be created, activated or deactivated here.
class PhysicsAction {
public:
    virtual ~PhysicsAction() = default;
    /// `seconds` is the length of this substep.
    virtual void OnPhysicsSubstep(float seconds) = 0;
};

} // namespace engine
