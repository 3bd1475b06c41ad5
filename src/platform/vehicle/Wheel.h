#pragma once

#include <cmath>
#include <string>

#include <tl/expected.hpp>

#include "platform/vehicle/Suspension.h"
#include "platform/vehicle/Tyre.h"

namespace engine {

class Reflector;

/// One wheel position of a truck or trailer (twin tyres count as one).
struct WheelSettings {
    float radius = 0.51f; ///< m, 315/80 R 22.5
    float inertia = 15.0f; ///< kg·m² of wheel, tyre, hub and brake disc
    float maxBrakeTorque = 22000.0f; ///< N·m at full service brake
    float parkingBrakeTorque = 0.0f; ///< N·m of the spring brake that holds a parked truck
    float maxSteerAngle = 0.0f; ///< degrees at full lock; 0 for a wheel that does not steer
    bool driven = false; ///< turned by the engine
    /// Keeps the brake from locking the wheel while it rolls (the tyre keeps steering).
    bool antiLock = true;
    SuspensionSettings suspension;
    TyreSettings tyre;

    void Reflect(Reflector& r);
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// A wheel's spin, solved each physics step together with the road and the drivetrain as
/// velocity constraints with bounded impulses (sequential impulses, Catto 2005): the brake is
/// friction that can stop the wheel and hold it but never turn it backwards, however long the
/// step; the road can give the tread at most what the tyre model allows.
///
/// A step: BeginStep, then a few passes of SolveBrake, SolveRoad and the drivetrain's coupling,
/// each working on the wheel's spin in turn.
class Wheel {
public:
    explicit Wheel(WheelSettings settings = {});

    const WheelSettings& Settings() const { return settings; }
    const Tyre& GetTyre() const { return tyre; }
    const Suspension& GetSuspension() const { return suspension; }

    /// rad/s, + rolling forward.
    float AngularVelocity() const { return omega; }
    void SetAngularVelocity(float value) { omega = value; }
    /// m/s of the tread: rad/s × radius.
    float TreadSpeed() const { return omega * settings.radius; }

    /// Starts a step of `dt` s with `brakeTorque` N·m of friction available (0 or more) and
    /// `extraInertia` kg·m² turning with the wheel (the engine through a holding clutch).
    void BeginStep(float brakeTorque, float extraInertia, float dt);
    /// N·s along the wheel the road may give the tread this step (the tyre model's force × dt).
    void SetRoadLimit(float impulse) { roadLimit = std::abs(impulse); }
    /// Turns the wheel under `torque` N·m (the drive) for the step.
    void Drive(float torque) { omega += torque * stepTime / stepInertia; }
    /// kg·m² turning this step: the wheel's own and what rides on it.
    float StepInertia() const { return stepInertia; }

    /// One pass of the brake: as much of the step's friction as stops the wheel.
    void SolveBrake();
    /// One pass of the road: the impulse that brings tread and road to one speed, as far as the
    /// step's limit allows. `forward` is the ground's speed under the wheel along its heading
    /// (m/s) and `bodyInverseMass` 1/kg of the body at the contact along that line. Returns the
    /// N·s the road gives the body (+ forward); the wheel takes the opposite.
    float SolveRoad(float forward, float bodyInverseMass);

    /// N·s the road has given so far this step (+ forward).
    float RoadImpulse() const { return roadTotal; }
    /// True when this step's brake holds the wheel still with friction to spare.
    bool BrakeHolds() const;

    /// N·m of brake friction that can act on a rolling wheel carrying `load` N without locking
    /// it: the tyre's peak grip at the tread. Unlimited when the wheel has no anti-lock.
    float LockLimit(float load) const;

private:
    WheelSettings settings;
    Tyre tyre;
    Suspension suspension;
    float omega = 0.0f;
    float stepTime = 0.0f;
    float stepInertia = 1.0f;
    float brakeBudget = 0.0f; ///< N·m·s of brake friction this step
    float brakeTotal = 0.0f;
    float roadLimit = 0.0f; ///< N·s
    float roadTotal = 0.0f;
};

} // namespace engine
