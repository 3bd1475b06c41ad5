#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/KeyboardDriver.h"
#include "platform/vehicle/TractionControl.h"
#include "platform/vehicle/TruckSounds.h"
#include "platform/vehicle/WheelSet.h"

namespace engine {

class Rigidbody;
class WheelCollider;

/// The truck's vehicle controller, on the truck's root object next to its Rigidbody: engine,
/// gearbox, brakes and steering driving the WheelColliders below it. Its inputs come from the
/// keyboard when the package's controller type is keyboard (and the truck can be controlled by
/// the player), otherwise from whoever writes them: the game's touch controls or a computer
/// driver.
///
/// Keys (keyboard controller): W or Up throttle, S or Down brake (and reverse from a standstill
/// in automatic), A/D or Left/Right steer, Space full brake, R retarder, P parking brake,
/// I engine start and stop, L headlights (off, low, high), Left Shift and Left Ctrl gear up and
/// down (manual), G drive or reverse (semi-automatic).
class TruckController : public Component {
public:
    static constexpr float kShiftSpeed = 2.0f; ///< km/h below which the direction may change

    bool canControl = true; ///< false: the truck ignores its inputs and rolls
    bool AIController = false; ///< driven by a computer driver: no keyboard
    /// Running engine. The scene may set it to start with the engine running; the game also
    /// sets it directly after placing a truck.
    bool engineRunning = false;
    bool engineStarting = false; ///< from KillOrStartEngine until the start is over (2 s)
    bool startLocked = false; ///< the I key cannot start the engine (the game's empty tank or wreck)
    float fuelInput = 0.0f; ///< 0..1; 0 starves the engine of fuel
    float speed = 0.0f; ///< km/h, forwards or backwards
    float maxspeed = 90.0f; ///< km/h where the road-speed limiter holds the truck
    bool isCCOn = false; ///< cruise control on (the dashboard runs it)
    int currentGear = 0; ///< gear index from 0; reverse is 0 with direction -1
    int totalGears = 12; ///< forward gears, from the gearbox
    bool changingGear = false; ///< a gear change is under way
    int direction = 1; ///< 1 forward, -1 reverse
    /// The direction is the driver's (the gear button), not taken from the brake at a standstill.
    bool semiAutomaticGear = false;
    bool automaticGear = true; ///< forward gears change by themselves
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    float throttleInput = 0.0f; ///< 0..1
    float brakeInput = 0.0f; ///< 0..1
    float steerInput = 0.0f; ///< -1 (full left) .. 1 (full right)
    float handbrakeInput = 0.0f; ///< 0..1, the parking brake
    float retarderInput = 0.0f; ///< 0..1
    float engineRPM = 0.0f;
    float fuelConsumptionSpeed = 85.0f; ///< km/h, see FuelConsumption
    float fuelConsumptionAtCostantSpeed = 1.0f;
    float secondsToCover100Km = 4235.0f;
    float istantConsumption = 0.0f;
    float currentConsumption = 0.0f;
    bool isInterior = false; ///< the cab view is the running camera mode

    DrivetrainSettings drivetrain;
    TractionControlSettings traction;
    float steerSpeed = 1.5f; ///< steering input per second the wheels follow at
    float highSpeedSteer = 0.3f; ///< share of the full lock left at maxspeed (less in between)
    float dragArea = 4.5f; ///< m², drag coefficient × frontal area of the tractor
    /// Layers the wheels do not stand on, besides "Ignore Raycast".
    std::vector<std::string> wheelsIgnoreLayers { "Trigger", "UI" };
    /// Loop played while the brake is on, louder with brake and speed; none by default.
    std::string brakeClip;

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFixedStep() override;
    void OnInput() override;
    void OnFrame() override;

    /// While the engine is starting, nothing happens. A running engine stops at once (running
    /// flag and fuel cleared, a stop sound). A stopped one starts: a start sound (quieter in the
    /// cab view; none when `isRewarded` is true), after 1 s it runs, after 1 s more the start
    /// is over.
    void KillOrStartEngine(std::optional<bool> isRewarded = std::nullopt);
    /// Restarts the gear change: sets changingGear, plays the shift sound, and after the
    /// gearbox's shift delay puts the gear in: -1 reverse (gear 0, direction -1), any other
    /// value that forward gear index (direction 1).
    void ChangingGear(int gear);

    Drivetrain& GetDrivetrain() { return train; }
    const Drivetrain& GetDrivetrain() const { return train; }
    WheelSet& Wheels() { return wheelSet; }
    const TruckSounds& Sounds() const { return sounds; }
    Rigidbody* Body() const;
    const std::vector<ObjRef<WheelCollider>>& WheelColliders() const { return wheels; }
    /// Looks for the WheelColliders below the truck again (after the template changed them).
    void FindWheels();

private:
    Routine StartSequence();
    void ApplyKeyboard(float dt);
    void Steer(float dt);
    void UpdateReadouts();

    Drivetrain train;
    TractionControl tractionControl;
    WheelSet wheelSet;
    KeyboardDriver keyboard;
    TruckSounds sounds;
    std::vector<ObjRef<WheelCollider>> wheels;
    float steer = 0.0f; ///< where the wheels are, -1..1
    int shiftsHeard = 0;
    uint32_t layerMask = ~0u;
    bool keyboardBraking = false;
    float reverseTimer = 0.0f; ///< s the driver has asked for the other direction at a standstill
};

} // namespace engine
