/*
 * Passes driver inputs to the truck's physics and reads the results back into public fields.
 * OnCreate checks the settings, builds the drivetrain and traction control from them and collects
 * the wheels; OnActivate binds those wheels to the Rigidbody. From then on OnInput may write the
 * input fields from the keyboard, OnFixedStep turns them into wheel controls and steering angles,
 * and OnFrame copies speed, gear and rpm back out. Those readouts are overwritten each time, so
 * writing currentGear or direction does not change gear; ChangingGear does.
 */
#include "platform/vehicle/TruckController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"
#include "platform/time/Wait.h"
#include "platform/vehicle/FuelConsumption.h"
#include "platform/vehicle/TruckLights.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"

namespace engine {

REGISTER_COMPONENT(TruckController)

namespace {

constexpr float kReverseHold = 0.5f; // s the brake is held at a standstill before reverse goes in
constexpr float kTurningRpm = 50.0f; // the engine sounds while the crank turns faster than this

} // namespace

void TruckController::Reflect(Reflector& r)
{
    r.Field("canControl", canControl);
    r.Field("AIController", AIController);
    r.Field("engineRunning", engineRunning);
    r.Field("engineStarting", engineStarting);
    r.Field("fuelInput", fuelInput);
    r.Field("speed", speed);
    r.Field("maxspeed", maxspeed);
    r.Field("isCCOn", isCCOn);
    r.Field("currentGear", currentGear);
    r.Field("totalGears", totalGears);
    r.Field("changingGear", changingGear);
    r.Field("direction", direction);
    r.Field("semiAutomaticGear", semiAutomaticGear);
    r.Field("automaticGear", automaticGear);
    r.Field("lowBeamHeadLightsOn", lowBeamHeadLightsOn);
    r.Field("highBeamHeadLightsOn", highBeamHeadLightsOn);
    r.Field("throttleInput", throttleInput);
    r.Field("brakeInput", brakeInput);
    r.Field("steerInput", steerInput);
    r.Field("handbrakeInput", handbrakeInput);
    r.Field("retarderInput", retarderInput);
    r.Field("engineRPM", engineRPM);
    r.Field("fuelConsumptionSpeed", fuelConsumptionSpeed);
    r.Field("fuelConsumptionAtCostantSpeed", fuelConsumptionAtCostantSpeed);
    r.Field("secondsToCover100Km", secondsToCover100Km);
    r.Field("istantConsumption", istantConsumption);
    r.Field("currentConsumption", currentConsumption);
    r.Field("isInterior", isInterior);
    r.Field("drivetrain", drivetrain);
    r.Field("traction", traction);
    r.Field("steerSpeed", steerSpeed);
    r.Field("highSpeedSteer", highSpeedSteer);
    r.Field("dragArea", dragArea);
    r.Field("wheelsIgnoreLayers", wheelsIgnoreLayers);
    r.Field("brakeClip", brakeClip);
}

void TruckController::OnCreate()
{
    const std::string path = gameObject().Path();
    // The checks come first because the drivetrain and the traction control below are built from
    // these settings; a bad block is replaced whole, not field by field.
    if (auto checked = drivetrain.Check(); !checked) {
        Log::Warn("vehicle: {}: drivetrain.{}; using the built-in drivetrain", path, checked.error());
        drivetrain = DrivetrainSettings {};
    }
    if (auto checked = traction.Check(); !checked) {
        Log::Warn("vehicle: {}: traction.{}; using the built-in traction control", path, checked.error());
        traction = TractionControlSettings {};
    }
    if (!FuelConsumption::Valid({ fuelConsumptionSpeed, fuelConsumptionAtCostantSpeed, secondsToCover100Km }))
        Log::Warn(
            "vehicle: {}: fuelConsumptionSpeed and secondsToCover100Km must be above 0; the truck burns no fuel", path);
    train = Drivetrain(drivetrain);
    tractionControl = TractionControl(traction);
    totalGears = train.GetGearbox().TotalGears();
    layerMask = Physics::kDefaultRaycastLayers;
    // Each named layer clears its own bit, so layer 5 takes 1 << 5 = 32 out of the mask; a name
    // that gives no layer is skipped.
    for (const std::string& name : wheelsIgnoreLayers)
        if (int layer = Layers::NameToLayer(name); layer >= 0) layerMask &= ~(1u << layer);
    // A truck set to start running skips the crank: it is put at idle rpm and given fuel, since
    // OnFixedStep switches off an engine whose fuelInput is 0.
    if (engineRunning) {
        train.GetEngine().SetRunning(true);
        train.GetEngine().SetRpm(drivetrain.engine.idleRpm);
        if (fuelInput <= 0.0f) fuelInput = 1.0f;
    }
    FindWheels();
}

void TruckController::OnStart() { sounds.Create(gameObject(), brakeClip); }

// Rebinds just when the wheel set is already bound. During OnCreate nothing is bound yet, so the
// call there fills the list and leaves binding to OnActivate.
void TruckController::FindWheels()
{
    wheels.clear();
    std::vector<WheelCollider*> found = gameObject().GetAllInChildren<WheelCollider>(true);
    for (WheelCollider* wheel : found)
        wheels.emplace_back(wheel);
    if (Rigidbody* body = Body(); body && wheelSet.Bound()) wheelSet.Bind(*body, found, &train);
}

Rigidbody* TruckController::Body() const { return gameObject().Get<Rigidbody>(); }

void TruckController::OnActivate()
{
    Rigidbody* body = Body();
    if (!body) {
        Log::Warn("vehicle: {}: the truck has no Rigidbody on its object; it cannot drive", gameObject().Path());
        return;
    }
    std::vector<WheelCollider*> found;
    for (const auto& wheel : wheels)
        if (WheelCollider* w = wheel.get()) found.push_back(w);
    wheelSet.Bind(*body, found, &train);
}

void TruckController::OnDeactivate()
{
    wheelSet.Unbind();
    // The start routine ends with the object: a start cut short must not block the next one.
    engineStarting = false;
}

// Acts as a toggle on engineRunning. The early return keeps a second StartSequence from
// overlapping the first, and it also refuses a stop until the start is over.
void TruckController::KillOrStartEngine(std::optional<bool> isRewarded)
{
    if (engineStarting) return;
    if (engineRunning) {
        engineRunning = false;
        fuelInput = 0.0f;
        train.GetEngine().SetRunning(false);
        sounds.PlayOnce("EngineStop");
        return;
    }
    engineStarting = true;
    if (!isRewarded.value_or(false))
        sounds.PlayOnce("EngineStart", VehicleSettings::Get().SavedCabView() ? 0.2f : 1.0f);
    // An inactive truck cannot run the routine: then there is no start to wait for.
    if (StartRoutine(StartSequence()) == RoutineId::Invalid) engineStarting = false;
}

// For the first second, engineStarting without engineRunning makes OnFixedStep crank the engine.
// Then the running flag and the fuel let it run, while engineStarting stays up for one second
// more.
Routine TruckController::StartSequence()
{
    co_await Wait(1.0f);
    engineRunning = true;
    fuelInput = 1.0f;
    co_await Wait(1.0f);
    engineStarting = false;
}

void TruckController::ChangingGear(int gear)
{
    changingGear = true;
    sounds.PlayOnce("GearShift");
    train.Shift(gear);
    // A count already raised by this request is taken as heard, so UpdateReadouts does not play
    // the same shift again.
    shiftsHeard = train.ShiftCount();
}

void TruckController::Steer(float dt)
{
    // The input moves steer at a limited rate: at 1.5 per second, centre to full lock takes about
    // 0.67 s. Without control the target is 0, so the wheels return to centre.
    float target = Math::Clamp(canControl ? steerInput : 0.0f, -1.0f, 1.0f);
    steer = Math::MoveTowards(steer, target, steerSpeed * dt);
    // Less lock at speed: full lock at 80 km/h would put a loaded rig on its side.
    float scale = maxspeed > 0.0f ? Math::Lerp(1.0f, highSpeedSteer, speed / maxspeed) : 1.0f;
    // At 45 km/h with maxspeed 90 the scale is halfway from 1 to 0.3, so 0.65 of the wheel's
    // maxSteerAngle is reachable. A wheel with maxSteerAngle 0 stays straight.
    for (const auto& wheel : wheels)
        if (WheelCollider* w = wheel.get()) w->steerAngle = steer * scale * w->Runtime().Settings().maxSteerAngle;
}

void TruckController::OnFixedStep()
{
    const float dt = Time::Delta();
    Engine& engine = train.GetEngine();
    // Engine state is set afresh in each step from the public fields, so a direct write to
    // engineRunning takes effect here, and fuelInput 0 stops the engine without clearing the flag.
    engine.SetRunning(engineRunning && fuelInput > 0.0f);
    engine.SetCranking(engineStarting && !engineRunning);
    train.SetAutomatic(automaticGear);
    Steer(dt);

    const float signedKmh = wheelSet.ForwardSpeed() * 3.6f;
    float throttle = canControl ? Math::Clamp01(throttleInput) * Math::Clamp01(fuelInput) : 0.0f;
    throttle = Drivetrain::LimitThrottle(throttle, signedKmh, maxspeed);
    // Update runs even at zero throttle, so the factor can recover while the driver is off the
    // pedal.
    throttle *= tractionControl.Update(wheelSet.MaxDrivenSlip(), dt);

    WheelSet::Controls controls;
    controls.throttle = throttle;
    controls.brake = canControl ? Math::Clamp01(brakeInput) : 0.0f;
    // The parking brake is not tied to canControl, so a truck nobody controls can still be held.
    controls.parkingBrake = Math::Clamp01(handbrakeInput);
    controls.retarder = canControl ? Math::Clamp01(retarderInput) : 0.0f;
    controls.dragArea = dragArea;
    controls.layerMask = layerMask;
    wheelSet.SetControls(controls);
}

void TruckController::ApplyKeyboard(float dt)
{
    KeyboardDriver::Commands commands = keyboard.Update(dt);
    const KeyboardDriver::Inputs& keys = keyboard.Current();
    // In automatic the brake pedal backs the truck up: held at a standstill it puts reverse in,
    // and in reverse the pedals swap.
    bool pedalsSwap = automaticGear && !semiAutomaticGear && direction < 0;
    // In reverse with automatic gears, the brake key gives throttle and the throttle key brakes;
    // keys.fullBrake brakes whatever the direction.
    throttleInput = pedalsSwap ? keys.brake : keys.throttle;
    brakeInput = std::max(pedalsSwap ? keys.throttle : keys.brake, keys.fullBrake ? 1.0f : 0.0f);
    steerInput = keys.steer;
    retarderInput = keys.retarder;
    handbrakeInput = keys.parkingBrake ? 1.0f : 0.0f;
    keyboardBraking = brakeInput > 0.05f;

    if (automaticGear && !semiAutomaticGear && !changingGear && speed < kShiftSpeed) {
        // A change of direction needs one pedal past half and the other fully released. A frame
        // that breaks this resets reverseTimer, so the 0.5 s must be continuous: at 60 frames per
        // second, about 30 frames.
        bool wantsBack = direction > 0 && keys.brake > 0.5f && keys.throttle == 0.0f && !keys.fullBrake;
        bool wantsOn = direction < 0 && keys.throttle > 0.5f && keys.brake == 0.0f && !keys.fullBrake;
        reverseTimer = (wantsBack || wantsOn) ? reverseTimer + dt : 0.0f;
        if (reverseTimer >= kReverseHold) {
            reverseTimer = 0.0f;
            ChangingGear(wantsBack ? Gearbox::kReverse : 0);
        }
    } else {
        reverseTimer = 0.0f;
    }

    if (commands.startStop && (engineRunning || !startLocked)) KillOrStartEngine();
    if (commands.headlights) TruckLights::Cycle(lowBeamHeadLightsOn, highBeamHeadLightsOn);
    // With 12 gears the last index is 11, where gear up does nothing.
    if (commands.gearUp && !changingGear && currentGear + 1 != totalGears) ChangingGear(currentGear + 1);
    // From forward gear 0 this asks for -1, which is reverse; once in reverse, gear down does
    // nothing.
    if (commands.gearDown && !changingGear && !(currentGear == 0 && direction < 0)) ChangingGear(currentGear - 1);
    if (commands.toggleReverse && !changingGear && speed < kShiftSpeed)
        ChangingGear(direction > 0 ? Gearbox::kReverse : 0);
}

void TruckController::UpdateReadouts()
{
    speed = std::abs(wheelSet.ForwardSpeed()) * 3.6f;
    engineRPM = train.Rpm();
    const Gearbox& gearbox = train.GetGearbox();
    currentGear = gearbox.CurrentGear();
    direction = gearbox.Direction();
    changingGear = train.Shifting();
    totalGears = gearbox.TotalGears();
    // Shifts the train makes by itself do not go through ChangingGear; a changed count is how they
    // get their sound. Several shifts between two frames give one sound.
    if (train.ShiftCount() != shiftsHeard) {
        shiftsHeard = train.ShiftCount();
        sounds.PlayOnce("GearShift");
    }
    FuelConsumption::Parameters fuel { fuelConsumptionSpeed, fuelConsumptionAtCostantSpeed, secondsToCover100Km };
    istantConsumption = FuelConsumption::Instant(fuel, speed, engineRPM, Math::Clamp01(throttleInput));
    currentConsumption = FuelConsumption::Current(istantConsumption, speed);
    sounds.Update(engineRPM, throttleInput, engineRPM > kTurningRpm, drivetrain.engine.idleRpm,
        drivetrain.engine.governorRpm, brakeInput, speed);
}

// With another controller type, or with canControl off or AIController on, neither inputs nor
// lights are touched here, so values written by others stay.
void TruckController::OnInput()
{
    // Read before the fixed steps: the pedals act on the physics of the same frame.
    bool keys = VehicleSettings::Get().controllerType == ControllerType::Keyboard && canControl && !AIController;
    if (keys) {
        ApplyKeyboard(Time::Delta());
        TruckLights::Apply(gameObject(), lowBeamHeadLightsOn, highBeamHeadLightsOn, keyboardBraking, direction < 0);
    }
}

void TruckController::OnFrame() { UpdateReadouts(); }

} // namespace engine
