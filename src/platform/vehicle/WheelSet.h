#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/PhysicsAction.h"
#include "platform/scene/ObjRef.h"
#include "platform/vehicle/Drivetrain.h"

namespace engine {

class Rigidbody;
class WheelCollider;

/// The ray-cast wheels of one body, solved together inside every physics substep (an action
/// on the chassis body). Per substep: each wheel casts a ray from one radius above its mount
/// down past the bottom of the tyre at full extension, so a wheel whose mount dips below the
/// road still finds it and no speed can carry it through; the spring and damper push
/// implicitly, and an axle's anti-roll bar (the two wheels level with each other on either
/// side) moves load from its less to its more compressed wheel; the tyre model sets the grip;
/// then brakes, road and (for a truck) the clutch are solved in passes of bounded impulses. A braked wheel standing still is held at its contact
/// point, so a parked vehicle does not creep on a slope.
///
/// Owned by the vehicle component, which binds it while active and sets its controls before
/// each fixed step.
class WheelSet final : public PhysicsAction {
public:
    static constexpr int kPasses = 6; ///< solver passes over brakes, road and clutch per substep

    /// What the vehicle asks of its wheels for the coming fixed step.
    struct Controls {
        float brake = 0.0f; ///< service brake 0..1
        float parkingBrake = 0.0f; ///< 0..1
        float throttle = 0.0f; ///< 0..1, limiter and traction control already applied
        float retarder = 0.0f; ///< 0..1
        float extraDriveTorque = 0.0f; ///< N·m on every wheel, for a body without a drivetrain
        float dragArea = 0.0f; ///< m², drag coefficient × frontal area
        uint32_t layerMask = ~0u; ///< layers the wheels stand on
    };

    WheelSet() = default;
    ~WheelSet() override;
    WheelSet(const WheelSet&) = delete;
    WheelSet& operator=(const WheelSet&) = delete;

    /// Starts solving `wheels` on `body` (with `drivetrain` turning the driven ones; null for a
    /// trailer). The drivetrain must outlive the binding (it belongs to the same component).
    void Bind(Rigidbody& body, const std::vector<WheelCollider*>& wheels, Drivetrain* drivetrain);
    /// Stops solving; the wheels read as off the ground.
    void Unbind();
    bool Bound() const { return bound; }
    /// Bodies the wheels' rays pass through (their own body always): the coupled trailer or truck.
    void SetIgnored(Rigidbody* other);

    void SetControls(const Controls& newControls) { controls = newControls; }
    const Controls& GetControls() const { return controls; }

    void OnPhysicsSubstep(float seconds) override;

    /// m/s along the body's forward axis after the last substep.
    float ForwardSpeed() const { return forwardSpeed; }
    /// The largest slip ratio of a grounded driven wheel in the last substep.
    float MaxDrivenSlip() const { return maxDrivenSlip; }
    /// Whether every grounded braked wheel is holding its place.
    bool Held() const { return held; }
    int GroundedCount() const { return grounded; }

private:
    // One wheel's contact in the running substep.
    struct Contact {
        bool grounded = false;
        bool anchored = false; ///< held at `anchor` by its brake
        glm::vec3 point { 0.0f }; ///< bottom of the tyre, moving with the body
        glm::vec3 normal { 0.0f, 1.0f, 0.0f };
        glm::vec3 forward { 0.0f, 0.0f, 1.0f }; ///< along the wheel, in the road's plane
        glm::vec3 side { 1.0f, 0.0f, 0.0f }; ///< to the wheel's right, in the road's plane
        glm::vec3 anchor { 0.0f };
        float load = 0.0f; ///< N
        float lateralForce = 0.0f; ///< N the tyre model gives across the wheel
        Rigidbody* ground = nullptr; ///< the body under the wheel, valid for this substep only
    };

    void PairAxles(Rigidbody& chassis);
    void MeasureBody(Rigidbody& chassis);
    void AntiRollBars(Rigidbody& chassis, float dt);
    static void Push(Rigidbody& chassis, const Contact& contact, float impulse);
    void CastRays(Rigidbody& chassis);
    void Springs(Rigidbody& chassis, float dt);
    void PrepareWheels(Rigidbody& chassis, const Drivetrain::WheelDrive& drive, float dt);
    void LateralGrip(Rigidbody& chassis, float dt);
    void Solve(Rigidbody& chassis, float dt);
    void Resist(Rigidbody& chassis, float dt);
    float InverseMass(const glm::vec3& point, const glm::vec3& direction) const;

    ObjRef<Rigidbody> body;
    ObjRef<Rigidbody> ignored;
    // Scratch of the running substep, kept to spare allocations.
    std::vector<float> drivenOmega;
    std::vector<float> drivenInertia;
    std::vector<size_t> drivenIndex;
    std::vector<glm::vec2> holdTotals;
    /// The wheel across the axle from each wheel (its anti-roll partner), or -1.
    std::vector<int> across;
    std::vector<ObjRef<WheelCollider>> wheels;
    std::vector<Contact> contacts;
    Drivetrain* drivetrain = nullptr;
    Controls controls;
    bool bound = false;

    // Body state of the running substep.
    float inverseMass = 0.0f;
    glm::mat3 inverseInertia { 0.0f };
    glm::vec3 centerOfMass { 0.0f };

    float forwardSpeed = 0.0f;
    float maxDrivenSlip = 0.0f;
    bool held = false;
    int grounded = 0;
};

} // namespace engine
