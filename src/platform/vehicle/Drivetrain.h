#pragma once

#include <span>
#include <string>

#include <tl/expected.hpp>

#include "platform/vehicle/AutoShift.h"
#include "platform/vehicle/Clutch.h"
#include "platform/vehicle/Differential.h"
#include "platform/vehicle/Engine.h"
#include "platform/vehicle/Gearbox.h"
#include "platform/vehicle/Retarder.h"

namespace engine {

class Reflector;

/// Everything between the throttle and the driven wheels.
struct DrivetrainSettings {
    EngineSettings engine;
    ClutchSettings clutch;
    GearboxSettings gearbox;
    AutoShiftSettings autoShift;
    DifferentialSettings differential;
    RetarderSettings retarder;

    void Reflect(Reflector& r);
    /// The first value that cannot work, named with its part ("engine.idleRpm ...").
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// Engine, clutch, gearbox and differential working together, stepped at the physics rate
/// around the wheels' own solve (brake, road):
///
/// - Begin runs the automatic clutch and gears. With the clutch closed and holding, the engine
///   is part of the driven wheels: they get its torque through the gears and carry its inertia,
///   and End sets its speed from theirs, so the rev counter follows the wheels exactly.
/// - While the clutch slips (launch, a gear going in) the engine turns on its own and
///   SolveCoupling, run in passes with the wheels, pulls engine and wheels towards one speed
///   with at most the clutch's capacity. Once the two meet within that capacity, the clutch
///   holds again.
class Drivetrain {
public:
    static constexpr float kRadPerSecondToRpm = 30.0f / 3.14159265f;

    /// What each driven wheel gets for the coming step.
    struct WheelDrive {
        float torque = 0.0f; ///< N·m from the engine through a holding clutch (negative: engine braking)
        float inertia = 0.0f; ///< kg·m² of engine turning with the wheel through a holding clutch
        float brakeTorque = 0.0f; ///< N·m of retarder friction, 0 or more, to add to the brake
    };

    explicit Drivetrain(DrivetrainSettings settings = {});

    const DrivetrainSettings& Settings() const { return settings; }
    Engine& GetEngine() { return engine; }
    const Engine& GetEngine() const { return engine; }
    const Clutch& GetClutch() const { return clutch; }
    const Gearbox& GetGearbox() const { return gearbox; }
    AutoShift& GetAutoShift() { return autoShift; }
    const Differential& GetDifferential() const { return differential; }
    const Retarder& GetRetarder() const { return retarder; }

    /// Automatic gears: forward gears are chosen by AutoShift while the direction is forward.
    bool Automatic() const { return automatic; }
    void SetAutomatic(bool isAutomatic) { automatic = isAutomatic; }

    /// Starts a gear change to `gear` (-1 reverse, else a forward index): the drive stops for
    /// the gearbox's shift delay, then the gear goes in. A change already under way is
    /// redirected and its delay starts again.
    void Shift(int gear);
    /// Puts a gear in at once, the clutch closed (placing a truck, tests).
    void SetGear(int gear);
    bool Shifting() const { return gearbox.Changing(); }
    /// Gear changes begun so far (by hand or automatically); a new value means a new change.
    int ShiftCount() const { return shiftCount; }

    /// Starts a step of `dt` s: gear changes, clutch, and the engine's torque for `throttle`
    /// 0..1 and the retarder for `retarderLever` 0..1. `drivenOmega` are the driven wheels'
    /// rad/s now; `drivenOnGround` false when any of them is off the ground (the automatic
    /// gears then hold).
    WheelDrive Begin(
        float throttle, float retarderLever, std::span<const float> drivenOmega, float dt, bool drivenOnGround = true);
    /// One pass of a slipping clutch: engine and driven wheels (rad/s, changed in place;
    /// `inertia` their kg·m²) pulled towards one speed, within what the clutch passes this step.
    /// Does nothing while the clutch holds.
    void SolveCoupling(std::span<float> drivenOmega, std::span<const float> inertia);
    /// Ends the step with the driven wheels' new rad/s.
    void End(std::span<const float> drivenOmega);

    /// Engine rpm as the rev counter shows it.
    float Rpm() const { return engine.Rpm(); }
    /// Gearbox output rpm for the driven wheels' rad/s (+ forward).
    float OutputRpm(std::span<const float> drivenOmega) const;
    /// The engine rpm a closed clutch gives in the current gear at these wheel speeds.
    float InputRpm(std::span<const float> drivenOmega) const;
    /// True while the clutch holds engine and wheels together without slipping.
    bool Locked() const { return locked; }

    /// The throttle kept under a road-speed limiter that closes it over the last 2 km/h
    /// below `maxKmh`.
    static float LimitThrottle(float throttle, float speedKmh, float maxKmh);

private:
    DrivetrainSettings settings;
    Engine engine;
    Clutch clutch;
    Gearbox gearbox;
    AutoShift autoShift;
    Differential differential;
    Retarder retarder;
    bool automatic = true;
    float shiftTimer = 0.0f;
    int shiftCount = 0;
    bool locked = false;
    float ratio = 0.0f; ///< engine turns per wheel turn this step, signed; 0 with no gear in
    float stepTime = 0.0f;
    float engineTorque = 0.0f; ///< N·m the engine gives this step, losses taken off
    float wheelOmegaBefore = 0.0f; ///< the driven wheels' average rad/s at Begin
    float couplingBudget = 0.0f; ///< N·m·s a slipping clutch passes this step
    float couplingTotal = 0.0f;
};

} // namespace engine
