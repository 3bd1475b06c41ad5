/*
 * Turns dashboard taps and keys into changes of the truck (lights, signals, gears, cruise control,
 * engine, camera, paid road assistance) and mirrors the truck's state back onto the buttons.
 * SetButtons first looks up the truck, lamps and icons. Keys read in a frame go through the same
 * OnClick as taps, which picks a handler by button name. FollowTruck then compares the truck with
 * the `seen` values, so that changes made elsewhere reach the dashboard too. Blinking and cruise
 * control live on between frames as routines, and the fixed step hands the cruise throttle to the
 * truck under keyboard control.
 */
#include "driving/DashboardButtons.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <SDL2/SDL_keycode.h>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "driving/DashboardIcons.h"
#include "driving/Init.h"
#include "driving/Vdx_MobileButtons.h"
#include "menus/OnSettingsEnable.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/sky/Sky.h"
#include "platform/time/Routine.h"
#include "platform/time/Time.h"
#include "platform/time/Wait.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/VehicleCameraController.h"

namespace game {

using engine::GameObject;
using engine::Log;

REGISTER_COMPONENT(DashboardButtons)
REGISTER_OPERATION(DashboardButtons, OnClick)
REGISTER_OPERATION(DashboardButtons, CloseAssistance)

namespace {

const glm::vec4 kActiveGreen(102 / 255.0f, 1.0f, 41 / 255.0f, 200 / 255.0f);
const glm::vec4 kIdleWhite(1.0f, 1.0f, 1.0f, 200 / 255.0f);
const glm::vec4 kCancelRed(1.0f, 0.0f, 0.0f, 200 / 255.0f);
const glm::vec4 kLampGreen(0.0f, 1.0f, 0.0f, 1.0f);
const glm::vec4 kLampWhite(1.0f);
const glm::vec4 kHighBeamBlue(0.35f, 0.65f, 1.0f, 1.0f);

// The gap between the two speeds keeps cruise control from letting go right after it engages: set
// at 62 km/h, it holds until the truck falls below 40.
constexpr float kCruiseMinSpeed = 60.0f; ///< km/h above which cruise control engages
constexpr float kCruiseDropSpeed = 40.0f; ///< km/h below which it lets go
constexpr int kServiceFee = 500;
// Both costs are for bringing a level from 0 to 1. ShowAssistance charges the missing share, so a
// tank at 0.25 costs 0.75 × 1080 = 810 before the fee.
constexpr float kFullTankCost = 1080.0f;
constexpr float kFullRepairCost = 500.0f;
constexpr float kDayProjector = 0.12264149f; ///< dim beam by day: the sun outshines it

// Accepts null, so results of Find can be passed straight in, and skips a SetActive that would
// change nothing.
void Activate(GameObject* object, bool active)
{
    if (object && object->activeSelf() != active) object->SetActive(active);
}

void Colour(engine::Image* image, const glm::vec4& colour)
{
    if (image) image->color = colour;
}

// Looks the sound up by name at each call and gives null without a truck, object or source;
// StartSound and StopSound accept that null.
engine::AudioSource* SoundOf(GameObject* truck, const char* name)
{
    GameObject* object = truck ? truck->Find(std::string("Sounds/") + name) : nullptr;
    return object ? object->Get<engine::AudioSource>() : nullptr;
}

/// Activates the sound's object (its clip may play on activation) and plays it from the start.
void StartSound(engine::AudioSource* sound)
{
    if (!sound) return;
    Activate(&sound->gameObject(), true);
    sound->Play();
}

// Deactivates the object as well, so that the next StartSound activates it anew.
void StopSound(engine::AudioSource* sound)
{
    if (!sound) return;
    sound->Stop();
    Activate(&sound->gameObject(), false);
}

bool KeyboardControls() { return engine::VehicleSettings::Get().controllerType == engine::ControllerType::Keyboard; }

} // namespace

// Null when the scene has no dashboard object or the object lacks this component.
DashboardButtons* DashboardButtons::Of(const engine::Scene& scene)
{
    GameObject* dashboard = scene.Find("UI/DashBoard");
    return dashboard ? dashboard->Get<DashboardButtons>() : nullptr;
}

void DashboardButtons::Reflect(engine::Reflector& r)
{
    r.Field("Headlights", Headlights);
    r.Field("leftIndicator", leftIndicator);
    r.Field("rightIndicator", rightIndicator);
    r.Field("GearD", GearD);
    r.Field("GearR", GearR);
    r.Field("GearDText", GearDText);
    r.Field("GearRText", GearRText);
    r.Field("hazardButton", hazardButton);
    r.Field("wiperButton", wiperButton);
    r.Field("isWreckOrFuelOut", isWreckOrFuelOut);
    r.Field("Times", Times);
    r.Field("longWait", longWait);
    r.Field("shortWait", shortWait);
    r.Field("wipers", wipers);
}

// The icons are registered at creation because ShowBeams, first reached through OnStart, asks
// Sprites for them by name.
void DashboardButtons::OnCreate() { DashboardIcons::Register(); }

void DashboardButtons::OnStart()
{
    engine::Scene& scene = *gameObject().GetScene();
    wt = scene.Find("Assets/Weather");
    // A sky set in the scene wins over the search. ShowBeams reads the hour from this object.
    if (!Times) {
        if (auto* sky = scene.FindOfType<engine::Sky>(true)) Times = &sky->gameObject();
    }
    SetButtons();
}

engine::TruckController* DashboardButtons::Truck() const { return carController.get(); }

GameObject* DashboardButtons::TruckObject() const { return carController ? &carController->gameObject() : nullptr; }

GameObject* DashboardButtons::ObjectAt(const char* path) const { return gameObject().GetScene()->Find(path); }

// Points into the mobile buttons' own ccInput, the throttle that CheckCC corrects and OnFixedStep
// applies. Null when neither the instance nor the component on "UI/Controls" exists; callers fetch
// it anew for each use.
float* DashboardButtons::CruiseInput() const
{
    Vdx_MobileButtons* mobile = Vdx_MobileButtons::instance.get();
    if (!mobile) {
        GameObject* controls = ObjectAt("UI/Controls");
        mobile = controls ? controls->Get<Vdx_MobileButtons>() : nullptr;
    }
    return mobile ? &mobile->ccInput : nullptr;
}

// Looks up the truck, lamps, camera and icons, then draws the dashboard from their present state.
// References are overwritten even with null, so a repeated call leaves no lamps of a former
// trailer behind.
void DashboardButtons::SetButtons()
{
    engine::Scene& scene = *gameObject().GetScene();
    carController = scene.FindOfType<engine::TruckController>();
    GameObject* truck = TruckObject();
    if (!truck) Log::Warn("dashboard: the scene has no truck controller; the buttons only click");
    GameObject* stickObject = truck ? truck->Find("Sounds/Stick") : nullptr;
    stick = stickObject ? stickObject->Get<engine::AudioSource>() : nullptr;
    truckLeftIndicator = truck ? truck->Find("Chassis/Lights/IndicatorLeft") : nullptr;
    truckRightIndicator = truck ? truck->Find("Chassis/Lights/IndicatorRight") : nullptr;

    GameObject* coupled = scene.FindWithTag("Trailer");
    // Both the tagged object and the contact flag are needed; otherwise the trailer references are
    // cleared and the lamp code skips them as null.
    if (coupled && Prefs::IsTrailerContacted) {
        trailer = coupled;
        trailerLeftIndicator = coupled->Find("Chassis/Lights/IndicatorLeft");
        trailerRightIndicator = coupled->Find("Chassis/Lights/IndicatorRight");
    } else {
        trailer = nullptr;
        trailerLeftIndicator = nullptr;
        trailerRightIndicator = nullptr;
    }

    GameObject* cameraObject = ObjectAt("Truck/Camera");
    cameras = cameraObject ? cameraObject->Get<VehicleCameraController>() : nullptr;
    ShowCameraMode(Prefs::Camera);
    GameObject* power = ObjectAt("UI/DashBoard/StartStop Button/Icon");
    powerIcon = power ? power->Get<engine::Image>() : nullptr;

    if (engine::TruckController* controller = Truck()) {
        // Taking the truck's present values as already seen makes FollowTruck react only to later
        // changes.
        seenLowBeam = controller->lowBeamHeadLightsOn;
        seenHighBeam = controller->highBeamHeadLightsOn;
        seenDirection = controller->direction;
        gearReverse = controller->direction < 0;
    }
    // Draws the button only; the projector keeps its settings until the beams change.
    ShowBeams(false);
    ShowGearMarks(gearReverse);
}

void DashboardButtons::PlayStick()
{
    if (stick) StartSound(stick.get());
}

void DashboardButtons::OnClick(std::string_view button)
{
    if (button == "Headlight") {
        Headlight();
    } else if (button == "LeftIndicator" || button == "RightIndicator" || button == "HazardLights") {
        PlayStick();
        SignalClick(button == "LeftIndicator" ? "left" : button == "RightIndicator" ? "right" : "hazard");
    } else if (button == "CC") {
        engine::TruckController* controller = Truck();
        // Above 60 km/h the click toggles. Switching off, or clicking at 60 or below, falls
        // through to CancelCC: at 50 a click ends an engaged cruise control, and with it off
        // merely flashes the icon red.
        if (controller && controller->speed > kCruiseMinSpeed) {
            controller->isCCOn = !controller->isCCOn;
            if (controller->isCCOn) {
                ccSpeed = controller->speed;
                // A colour reset still pending from an earlier cancel would whiten the icon and
                // clear isCCOn half a second later, so it is stopped first.
                StopRoutine(cruiseResetRoutine);
                ColourCruise(kActiveGreen);
                // The first throttle is the held speed's share of the top speed: 80 of 120 km/h
                // gives 0.67. The floor of 1 prevents a division by zero.
                if (float* input = CruiseInput()) *input = controller->speed / std::max(controller->maxspeed, 1.0f);
                StopRoutine(cruiseRoutine);
                cruiseRoutine = StartRoutine(CheckCC());
                return;
            }
        }
        CancelCC(true);
    } else if (button == "GearUp") {
        GearUp();
    } else if (button == "GearDown") {
        GearDown();
    } else if (button == "Gear") {
        Gear();
    } else if (button == "StartEngine") {
        StartEngine();
    } else if (button == "StartStop") {
        StartStop();
    } else if (button == "ConnectTrailer") {
        if (Init* init = Init::Of(*gameObject().GetScene())) init->ConnectTrailer();
    } else if (button == "Wiper") {
        Wiper();
    } else if (button == "Camera") {
        NextCamera();
    } else if (button == "FuelRunOut") {
        ShowAssistance(Assistance::Fuel);
    } else if (button == "Wreck") {
        ShowAssistance(Assistance::Repair);
    } else if (button == "Quit") {
        Quit();
    }
    // "OtherButtons" and names outside the table do nothing.
}

// Successive clicks step from off to low, to low with high, and back to off. The lamp objects are
// switched only on leaving or reaching off; the high beam changes just a flag here and the
// projector in ShowBeams. Without player control, or with the AI driving, only the stick sounds.
void DashboardButtons::Headlight()
{
    PlayStick();
    engine::TruckController* controller = Truck();
    if (!controller || !controller->canControl || controller->AIController) return;
    GameObject* truck = TruckObject();
    GameObject* trailerBrake = trailer ? trailer->Find("Chassis/Lights/Brake") : nullptr;
    GameObject* topLight = nullptr;
    if (GameObject* top = truck->Find("Chassis/Head/Upgrade/Top"))
        if (top->transform().childCount() > 0) topLight = top->transform().GetChild(0)->gameObject().Find("Light");

    if (controller->lowBeamHeadLightsOn && !controller->highBeamHeadLightsOn) {
        controller->highBeamHeadLightsOn = true;
    } else if (!controller->lowBeamHeadLightsOn) {
        // Also reached when only the high beam flag is set; that flag is cleared so the cycle
        // starts over from low.
        controller->lowBeamHeadLightsOn = true;
        controller->highBeamHeadLightsOn = false;
        Activate(truck->Find("Chassis/Lights/HeadLight"), true);
        Activate(truck->Find("Chassis/Lights/Brake"), true);
        Activate(trailerBrake, true);
        Activate(topLight, true);
    } else {
        controller->lowBeamHeadLightsOn = false;
        controller->highBeamHeadLightsOn = false;
        Activate(truck->Find("Chassis/Lights/HeadLight"), false);
        Activate(truck->Find("Chassis/Lights/Brake"), false);
        Activate(trailerBrake, false);
        Activate(topLight, false);
    }
    ShowBeams(true);
}

// Records the truck's flags as seen, which keeps FollowTruck from calling this again every frame.
void DashboardButtons::ShowBeams(bool updateProjector)
{
    engine::TruckController* controller = Truck();
    bool low = controller && controller->lowBeamHeadLightsOn;
    bool high = controller && controller->highBeamHeadLightsOn;
    seenLowBeam = low;
    seenHighBeam = high;
    if (Headlights) {
        Headlights->SetEnabled(low || high);
        Headlights->sprite = engine::Sprites::Get(high ? DashboardIcons::kHighBeam : DashboardIcons::kLowBeam);
        Headlights->color = high ? kHighBeamBlue : kLampGreen;
    }
    // Past this point a beam is on, which implies a controller, so TruckObject() cannot be null
    // below.
    if (!updateProjector || !(low || high)) return;

    GameObject* projector = TruckObject()->Find("Chassis/Lights/HeadLight/Projector");
    auto* light = projector ? projector->Get<engine::Light>() : nullptr;
    if (!light) return;
    float brightness = 1.0f;
    engine::Sky* sky = Times ? Times->Get<engine::Sky>() : nullptr;
    if (sky) {
        float hour = sky->cycle.Hour();
        // Both limits count as night: 18:00 and 7:00 give full brightness, noon the day value.
        // Without a sky the brightness stays 1.
        brightness = (hour >= 18.0f || hour <= 7.0f) ? 1.0f : kDayProjector;
    }
    light->color = glm::vec4(brightness, brightness, brightness, 1.0f);
    light->range = high ? 90.0f : 50.0f;
    light->spotAngle = high ? 80.0f : 70.0f;
}

// Puts all lamps out, then either ends the signal, when the same one is clicked again, or switches
// to the new one. From left to right, for example, the running blink routine goes on and picks up
// the new `signal` at its next pass.
void DashboardButtons::SignalClick(std::string_view direction)
{
    // The count restarts with each click, so a newly chosen side gets its full number of passes
    // before it cancels itself.
    signalTime = 0;
    Colour(leftIndicator.get(), kLampWhite);
    Colour(rightIndicator.get(), kLampWhite);
    for (GameObject* lamp : { truckLeftIndicator.get(), truckRightIndicator.get(), trailerLeftIndicator.get(),
             trailerRightIndicator.get() })
        Activate(lamp, false);
    Colour(hazardButton.get(), kIdleWhite);

    if (signal == direction) {
        blinking = false;
        signal.clear();
        // Only the blinking stops: cruise control and its colour reset run on.
        if (!insideBlinkStep) StopRoutine(blinkRoutine);
        // Makes the number held by the blink routine stale, so its loop ends even where the
        // routine was not stopped.
        ++blinkGeneration;
        StopSound(SoundOf(TruckObject(), "Blinker"));
        return;
    }
    if (direction == "hazard") Colour(hazardButton.get(), kActiveGreen);
    signal = std::string(direction);
    // A routine that is already blinking reads `signal` afresh at each pass; a second one would
    // blink against it.
    if (!blinking) blinkRoutine = StartRoutine(LightBlinking(0.0f));
    StartSound(SoundOf(TruckObject(), "Blinker"));
}

// Each pass is half a blink: lamps and sound go on, then off, shortWait apart. `signal` is read at
// each pass, so SignalClick can change sides without a restart.
engine::Routine DashboardButtons::LightBlinking(float /*unused*/)
{
    blinking = true;
    // Each run takes a number of its own, so a later run or a cancel ends this one at its next
    // check.
    const int generation = ++blinkGeneration;
    bool on = true;
    while (blinking && generation == blinkGeneration) {
        engine::AudioSource* blinker = SoundOf(TruckObject(), "Blinker");
        // The off half only stops the clip and leaves the sound's object active; StopSound
        // deactivates it when the signal ends.
        if (on)
            StartSound(blinker);
        else if (blinker)
            blinker->Stop();
        Signal(signal, on);
        on = !on;
        ++signalTime;
        // Undisturbed, signalTime reaches 10 on the tenth pass, an off one, so a turn signal
        // flashes five times and cancels itself. Hazard lights blink until clicked again.
        if (signal != "hazard" && signalTime > 9) {
            // Passing the current signal takes SignalClick's cancelling branch. The flag keeps
            // that branch from stopping the very routine that is calling it; co_return ends it
            // instead.
            insideBlinkStep = true;
            SignalClick(signal);
            insideBlinkStep = false;
            blinking = false;
            co_return;
        }
        co_await engine::Wait(shortWait);
    }
}

// Works from the member `signal`, not the parameter, and touches only the sides it names; hazard
// names both. SignalClick has already put out the other side.
void DashboardButtons::Signal(std::string_view /*direction*/, bool isOn)
{
    bool left = signal == "left" || signal == "hazard";
    bool right = signal == "right" || signal == "hazard";
    const glm::vec4& colour = isOn ? kLampGreen : kLampWhite;
    if (left) {
        Colour(leftIndicator.get(), colour);
        Activate(truckLeftIndicator.get(), isOn);
        Activate(trailerLeftIndicator.get(), isOn);
    }
    if (right) {
        Colour(rightIndicator.get(), colour);
        Activate(truckRightIndicator.get(), isOn);
        Activate(trailerRightIndicator.get(), isOn);
    }
}

// One correction with a dead band of 3 km/h to either side. Holding 80 of 120 km/h with input
// 0.70: at 84 the result is 0.67, at 76 it is 0.73, at 82 it stays 0.70, and at 91 it restarts
// from 80 / 120 = 0.67.
float DashboardButtons::CruiseThrottle(float ccInput, float speed, float ccSpeed, float maxspeed)
{
    float input = ccInput;
    if (speed > ccSpeed + 3.0f) input -= 0.03f;
    if (speed < ccSpeed - 3.0f) input += 0.03f;
    // Far off the held speed the nudges are too slow: start again from the throttle that held it.
    if (std::abs(speed - ccSpeed) > 10.0f) input = ccSpeed / std::max(maxspeed, 1.0f);
    // Without the limits the nudges would pile up on a long climb and have to be undone one by one
    // before the throttle eased.
    return std::clamp(input, 0.0f, 1.0f);
}

// Asks for the truck again at each pass, since it may be gone after the wait, and ends once isCCOn
// is cleared. It corrects the stored throttle once per longWait, while OnFixedStep applies it at
// each step.
engine::Routine DashboardButtons::CheckCC()
{
    while (Truck() && Truck()->isCCOn) {
        if (float* input = CruiseInput()) *input = CruiseThrottle(*input, Truck()->speed, ccSpeed, Truck()->maxspeed);
        co_await engine::Wait(longWait);
    }
}

// With `warn` false, cancelling what is already off does nothing; with true the icon flashes red
// regardless. OnClick relies on this, because it has already cleared isCCOn when it switches
// cruise control off.
void DashboardButtons::CancelCC(bool warn)
{
    engine::TruckController* controller = Truck();
    bool on = controller && controller->isCCOn;
    if (!on && !warn) return;
    if (controller) controller->isCCOn = false;
    ColourCruise(kCancelRed);
    // An earlier reset still waiting would cut the new red flash short.
    StopRoutine(cruiseResetRoutine);
    cruiseResetRoutine = StartRoutine(ResetCruiseColour());
    StopRoutine(cruiseRoutine);
    cruiseRoutine = engine::RoutineId::Invalid;
}

engine::Routine DashboardButtons::ResetCruiseColour()
{
    co_await engine::Wait(0.5f);
    ColourCruise(kIdleWhite);
    if (Truck()) Truck()->isCCOn = false;
}

void DashboardButtons::ColourCruise(const glm::vec4& colour)
{
    if (GameObject* icon = ObjectAt("UI/Controls/CC/CC")) Colour(icon->Get<engine::Image>(), colour);
}

// The gear handlers call this at once and FollowTruck again when the direction changes, so a
// beeper that is already sounding is not started over.
void DashboardButtons::SetReversing(bool reversing)
{
    GameObject* truck = TruckObject();
    engine::AudioSource* beeper = SoundOf(truck, "Reverse");
    if (reversing) {
        if (beeper && !(beeper->gameObject().activeSelf() && beeper->isPlaying())) StartSound(beeper);
    } else {
        StopSound(beeper);
    }
    if (truck) Activate(truck->Find("Chassis/Lights/Reverse"), reversing);
    if (trailer) Activate(trailer->Find("Chassis/Lights/Reverse"), reversing);
}

void DashboardButtons::ShowGearMarks(bool reverse)
{
    Activate(GearR.get(), reverse);
    Activate(GearD.get(), !reverse);
    if (GearRText) Activate(&GearRText->gameObject(), reverse);
    if (GearDText) Activate(&GearDText->gameObject(), !reverse);
}

// Does nothing during a gear change or in the top gear, which is index 5 of 6 gears. The R and D
// marks are left to FollowTruck, which redraws them once the truck's direction changes.
void DashboardButtons::GearUp()
{
    engine::TruckController* controller = Truck();
    if (!controller || controller->changingGear || controller->currentGear + 1 == controller->totalGears) return;
    // Out of reverse the next gear is the first forward one (index 0 like reverse's own).
    bool inReverse = controller->direction < 0;
    controller->ChangingGear(inReverse ? 0 : controller->currentGear + 1);
    SetReversing(false);
}

// Goes down one index; from the first forward gear, index 0, that passes -1, the value Gear also
// uses for reverse. Reverse has index 0 too, so the direction tells the two apart and ends the
// descent there.
void DashboardButtons::GearDown()
{
    engine::TruckController* controller = Truck();
    if (!controller || controller->changingGear) return;
    if (controller->currentGear == 0 && controller->direction < 0) return;
    bool intoReverse = controller->currentGear == 0;
    controller->ChangingGear(controller->currentGear - 1);
    if (intoReverse) SetReversing(true);
}

// Swaps between reverse (-1) and the first forward gear (0). Marks, beeper and lamps change at
// once instead of waiting for FollowTruck to notice the new direction.
void DashboardButtons::Gear()
{
    PlayStick();
    engine::TruckController* controller = Truck();
    if (!controller || !controller->canControl || controller->AIController) return;
    gearReverse = !gearReverse;
    controller->semiAutomaticGear = true;
    ShowGearMarks(gearReverse);
    SetReversing(gearReverse);
    controller->ChangingGear(gearReverse ? -1 : 0);
}

void DashboardButtons::StartEngine()
{
    // The start shot's button starts a stopped engine; an engine the I key already started
    // during the shot keeps running.
    if (Init* init = Init::Of(*gameObject().GetScene())) {
        // With an Init in the scene the click is handed over entirely; the direct start below
        // serves scenes without one.
        init->OnClick("StartEngine");
        return;
    }
    // StartStop uses the same call to switch the engine off, so a running or starting engine must
    // be left out here.
    if (engine::TruckController* controller = Truck())
        if (!controller->engineRunning && !controller->engineStarting) controller->KillOrStartEngine();
}

void DashboardButtons::StartStop()
{
    engine::TruckController* controller = Truck();
    if (!controller) return;
    // The lock blocks starting only; a running engine can still be switched off.
    if (!controller->engineRunning && isWreckOrFuelOut) return;
    controller->KillOrStartEngine();
}

void DashboardButtons::Wiper()
{
    PlayStick();
    // The setting goes 0, 1, 2 and back: from 2 a click makes 3, which becomes 0 and turns the
    // button white.
    wipers += 1;
    Colour(wiperButton.get(), kActiveGreen);
    if (wipers >= 3) {
        Colour(wiperButton.get(), kIdleWhite);
        wipers = 0;
    }
    // The weather's wipers ("Assets/Weather") take `wipers` as their speed once they exist.
}

void DashboardButtons::NextCamera()
{
    PlayStick();
    if (!cameras) return;
    cameras->NextCameraMode();
    // Stored so that SetButtons labels the button with this mode the next time it runs.
    Prefs::Camera = cameras->mode;
    ShowCameraMode(cameras->mode);
}

// Mode 0 is labelled as the last one, so its two numbers are equal, while mode 1 reads as the
// first. Recording the mode as seen keeps FollowTruck from redrawing it each frame.
void DashboardButtons::ShowCameraMode(int mode)
{
    seenCameraMode = mode;
    if (GameObject* label = ObjectAt("UI/DashBoard/Change Camera Button/Text"))
        if (auto* text = label->Get<engine::Text>())
            text->text = std::to_string(mode == 0 ? VehicleCameraController::kModes : mode) + "/"
                + std::to_string(VehicleCameraController::kModes);
}

void DashboardButtons::Quit()
{
    // No advert on the way out: the player asked to leave.
    if (GameObject* menu = ObjectAt("UI/SettingsPanel"))
        if (auto* controller = menu->Get<OnSettingsEnable>()) controller->showAd = false;
    // Saving comes before both ways out, while the scene is still there.
    if (Init* init = Init::Of(*gameObject().GetScene())) init->SaveGame();
    // Set explicitly, so that the next scene does not depend on a scale left over from this one.
    engine::Time::SetScale(1.0f);
    if (std::filesystem::exists(engine::Paths::Asset("scenes/Welcome.json"))) {
        engine::SceneManager::Load("Welcome");
        return;
    }
    // No welcome scene in this build: the game ends, saved.
    Log::Info("dashboard: no 'Welcome' scene to return to; quitting after saving");
    engine::Application::Quit();
}

// Opens the one dialog both services share and fills in price, texts and pay action. The dialog
// and its two button objects are required; labels, icon and components are filled in where they
// exist.
void DashboardButtons::ShowAssistance(Assistance service)
{
    engine::Scene& scene = *gameObject().GetScene();
    GameObject* dialog = scene.Find("UI/RepairGas");
    GameObject* pay = scene.Find("UI/RepairGas/Bg/Pay");
    GameObject* watch = scene.Find("UI/RepairGas/Bg/Watch");
    if (!dialog || !pay || !watch) {
        Log::Warn("dashboard: 'UI/RepairGas' with 'Bg/Pay' and 'Bg/Watch' is missing; no road assistance");
        return;
    }
    Activate(dialog, true);
    openAssistance = service;
    bool fuel = service == Assistance::Fuel;
    // The clamp keeps a stored level outside 0..1 from giving a negative price or one above the
    // full cost. TruckDamage is 1 for a whole truck: at 0.5 the repair costs 250, or 750 with the
    // fee.
    float level = std::clamp(fuel ? Prefs::Fuel.Get() : Prefs::TruckDamage.Get(), 0.0f, 1.0f);
    int cost = static_cast<int>((1.0f - level) * (fuel ? kFullTankCost : kFullRepairCost));

    auto* payButton = pay->Get<engine::Button>();
    auto* watchButton = watch->Get<engine::Button>();
    if (payButton) {
        // The dialog is reused, so the action of an earlier opening must go; otherwise one tap
        // would run both.
        payButton->onClick.Clear();
        // Service and cost are captured by value, so the player pays the price shown even if the
        // level changes while the dialog is open.
        payButton->onClick.Add(*this, [this, fuel, cost] {
            // One payment per dialog: a second tap as it closes must not charge again.
            if (openAssistance == Assistance::None) return;
            if (fuel)
                GasService(false, cost);
            else
                RepairService(false, cost);
        });
    }
    // No rewarded video can be shown yet: the offer is there, disabled, and grants nothing.
    if (watchButton) {
        watchButton->onClick.Clear();
        watchButton->SetInteractable(false);
    }
    if (GameObject* label = scene.Find("UI/RepairGas/Bg/Watch/Text"))
        if (auto* text = label->Get<engine::Text>()) {
            text->text = "Watch Video";
            text->color.a = 0.45f;
        }
    // The service stations show their own icon in the same dialog.
    if (GameObject* icon = scene.Find("UI/RepairGas/Bg/Icon"))
        if (auto* image = icon->Get<engine::Image>()) image->sprite = engine::Sprites::Get("TowTruck");
    if (GameObject* label = scene.Find("UI/RepairGas/Bg/Pay/Text"))
        if (auto* text = label->Get<engine::Text>()) text->text = "Pay " + RvTools::MoneyStr(float(cost + kServiceFee));
    if (GameObject* label = scene.Find("UI/RepairGas/Bg/Text"))
        if (auto* text = label->Get<engine::Text>()) {
            const char* what = fuel ? "fuel" : "repair";
            text->text = "Call assistance service?\n\n This will cost " + RvTools::MoneyStr(float(cost)) + " " + what
                + " and " + RvTools::MoneyStr(float(kServiceFee))
                + " service fee \r\n\r\n Alternatively you can watch an ad video for <color=#008000ff>free</color> "
                + what;
        }
}

// Going back to None is what makes the pay action inert until the dialog opens again.
void DashboardButtons::CloseAssistance()
{
    openAssistance = Assistance::None;
    Activate(ObjectAt("UI/RepairGas"), false);
}

// Starts a stopped engine, fills the gauge and the tank, and charges cost plus fee: 810 of fuel
// takes 1310. A rewarded service charges nothing. Clearing isWreckOrFuelOut lets FollowTruck
// release the truck's start lock.
void DashboardButtons::GasService(bool isRewarded, int cost)
{
    if (engine::TruckController* controller = Truck())
        if (!controller->engineRunning) controller->KillOrStartEngine(isRewarded);
    if (GameObject* gauge = ObjectAt("UI/DashBoard/Fuel/Radial"))
        if (auto* image = gauge->Get<engine::Image>()) image->SetFillAmount(1.0f);
    CloseAssistance();
    Prefs::Fuel = 1.0f;
    if (!isRewarded) {
        Prefs::Money -= float(cost + kServiceFee);
        Prefs::MoneySpent += float(cost + kServiceFee);
    }
    Activate(ObjectAt("UI/DashBoard/Fuel/FuelRunOut"), false);
    isWreckOrFuelOut = false;
}

// Follows the same steps as GasService for the truck's condition; TruckDamage becomes 1, the
// undamaged end of its range, so the ring is drawn full.
void DashboardButtons::RepairService(bool isRewarded, int cost2)
{
    if (engine::TruckController* controller = Truck())
        if (!controller->engineRunning) controller->KillOrStartEngine(isRewarded);
    if (GameObject* ring = ObjectAt("UI/DashBoard/RPM/TruckDamage/Radial"))
        if (auto* image = ring->Get<engine::Image>()) image->SetFillAmount(1.0f);
    CloseAssistance();
    Prefs::TruckDamage = 1.0f;
    if (!isRewarded) {
        Prefs::Money -= float(cost2 + kServiceFee);
        Prefs::MoneySpent += float(cost2 + kServiceFee);
    }
    Activate(ObjectAt("UI/DashBoard/RPM/TruckDamage/Wreck"), false);
    isWreckOrFuelOut = false;
}

// Acts only under keyboard control. Braking or falling below 40 km/h cancels before the throttle
// is touched, so no cruise throttle is applied in that step.
void DashboardButtons::OnFixedStep()
{
    engine::TruckController* controller = Truck();
    if (!controller || !controller->isCCOn || !KeyboardControls()) return;
    // The keyboard's own pedals run first; cruise control then holds its throttle.
    if (controller->brakeInput > 0.05f) {
        CancelCC(false);
        return;
    }
    if (controller->speed < kCruiseDropSpeed) {
        CancelCC(true);
        return;
    }
    // W held over it speeds the truck up for as long as it is held, as in a real cab; on a
    // keyboard the throttle is held down while the K key is pressed, so it must not cancel.
    if (float* input = CruiseInput()) controller->throttleInput = std::max(controller->throttleInput, *input);
}

// Keys come first, so that what they change on the truck shows on the dashboard in the same frame.
void DashboardButtons::OnFrame()
{
    ReadKeys();
    FollowTruck();
}

void DashboardButtons::ReadKeys()
{
    using engine::Input;
    if (Input::GetKeyDown(SDLK_q)) OnClick("LeftIndicator");
    if (Input::GetKeyDown(SDLK_e)) OnClick("RightIndicator");
    if (Input::GetKeyDown(SDLK_x)) OnClick("HazardLights");
    if (Input::GetKeyDown(SDLK_k)) OnClick("CC");
    if (Input::GetKeyDown(SDLK_v)) OnClick("Wiper");

    // With the touch controls the horn button sounds the horn.
    bool hornWanted = KeyboardControls() && Input::GetKey(SDLK_h);
    // Acts only on a change; otherwise StartSound would restart the horn every frame. Leaving
    // keyboard control with H held counts as a release and silences it.
    if (hornWanted != hornHeld) {
        hornHeld = hornWanted;
        engine::AudioSource* horn = SoundOf(TruckObject(), "Horn");
        if (hornWanted) {
            if (horn) horn->SetLoop(true);
            StartSound(horn);
        } else {
            StopSound(horn);
        }
    }
}

void DashboardButtons::FollowTruck()
{
    // Comes before the truck check, so the camera label stays right in a scene without a truck.
    if (cameras && cameras->mode != seenCameraMode) ShowCameraMode(cameras->mode);
    engine::TruckController* controller = Truck();
    if (!controller) return;
    // The truck's I key asks here before it starts a stranded engine.
    controller->startLocked = isWreckOrFuelOut;
    Colour(powerIcon.get(), controller->engineRunning ? kActiveGreen : kIdleWhite);
    // The truck's own keys (headlights, gears) change it behind the dashboard's back.
    if (controller->lowBeamHeadLightsOn != seenLowBeam || controller->highBeamHeadLightsOn != seenHighBeam)
        ShowBeams(true);
    // Sound, lamps and marks follow the sign of the direction, whichever control changed it.
    // gearReverse is brought into line as well, so the next Gear click toggles from the truck's
    // real state.
    if (controller->direction != seenDirection) {
        seenDirection = controller->direction;
        bool reverse = controller->direction < 0;
        SetReversing(reverse);
        gearReverse = reverse;
        ShowGearMarks(reverse);
    }
}

} // namespace game
