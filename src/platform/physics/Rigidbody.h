#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/ForceMode.h"
#include "platform/scene/Component.h"

namespace engine {

class NativeBody;

/// A body the physics world moves. Its shape is made of the colliders on its object and below
/// it (down to the next Rigidbody). A dynamic body follows forces, gravity and contacts and
/// writes its placement into its transform after each fixed step; a kinematic one follows its
/// transform (or MovePosition / MoveRotation) and pushes dynamic bodies out of its way.
/// Moving the transform of a dynamic body places the body there at the next step, keeping its
/// velocity.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    void Reflect(Reflector& r) override;

    float mass() const { return massValue; }
    /// Kilograms; values below 1e-7 count as 1e-7.
    void SetMass(float kilograms);
    bool isKinematic() const { return kinematic; }
    void SetKinematic(bool isKinematic);
    bool useGravity() const { return gravity; }
    void SetUseGravity(bool use);
    /// 1/s: the share of the velocity lost per second, roughly (0 keeps it all).
    float drag() const { return linearDrag; }
    void SetDrag(float perSecond);
    float angularDrag() const { return turnDrag; }
    void SetAngularDrag(float perSecond);

    /// m/s of the centre of mass.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& metresPerSecond);
    /// rad/s about the world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);
    /// World velocity of the body's material at `worldPoint`, m/s.
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    /// In the object's local space (unscaled metres). Worked out from the colliders (uniform
    /// density) until set; setting it fixes it there.
    glm::vec3 centerOfMass() const;
    void SetCenterOfMass(const glm::vec3& local);
    /// Back to the centre worked out from the colliders.
    void ResetCenterOfMass();
    bool automaticCenterOfMass() const { return automaticCenter; }
    glm::vec3 worldCenterOfMass() const;
    /// kg·m² about the principal axes through the centre of mass, worked out from the colliders.
    glm::vec3 inertiaTensor() const;
    /// The principal axes in the object's local space.
    glm::quat inertiaTensorRotation() const;

    /// The body's placement as the physics world has it (inside a substep, the current one).
    glm::vec3 position() const;
    glm::quat rotation() const;

    /// Kinematic: moves there smoothly during the next fixed step, with the matching velocity.
    /// Dynamic: puts the body there at the next step.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// Puts the body to rest until something touches it or WakeUp is called.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;
    friend class NativeBody;

    float massValue = 1.0f;
    bool kinematic = false;
    bool gravity = true;
    float linearDrag = 0.0f;
    float turnDrag = 0.05f;
    glm::vec3 linearVelocity { 0.0f };
    glm::vec3 turnVelocity { 0.0f };
    glm::vec3 centerValue { 0.0f };
    bool automaticCenter = true;
    bool sleepRequested = false;
    NativeBody* native = nullptr;
};

} // namespace engine
