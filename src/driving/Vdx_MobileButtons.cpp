/*
 * Turns the touch controls into throttle, brake and steering for the scene's truck, and runs the
 * brake lamps, horn and brake sounds that go with them. SetController binds the truck and its
 * parts, ChangeController picks one of three steering layouts (buttons, tilt, wheel), and OnInput
 * then ramps the pedals, plays the effects, reads the steering and writes the sums to the truck.
 * The sounds and lamps work on changes, remembered in flags that Brake, BrakeOff and AirBrakeSound
 * set for one another, so their order matters. Without touch as the chosen controller the
 * component hides its controls and switches itself off.
 */
#include "driving/Vdx_MobileButtons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/Prefs.h"
#include "driving/DashboardButtons.h"
#include "driving/SteeringWheel.h"
#include "driving/TouchControlIcons.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/TouchButton.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/VehicleCameraController.h"

namespace game {

REGISTER_COMPONENT(Vdx_MobileButtons)
REGISTER_OPERATION(Vdx_MobileButtons, ChangeController)
REGISTER_OPERATION(Vdx_MobileButtons, SetController)

engine::ObjRef<Vdx_MobileButtons> Vdx_MobileButtons::instance;

namespace {

using engine::GameObject;

// Held from rest, the throttle is full after 1 / 0.75, about 1.33 s, of fixed steps; the brake
// takes 1 s.
constexpr float kGasRise = 0.75f; ///< throttle per second of fixed steps while the gas is held
constexpr float kBrakeRise = 1.0f;
/// The retarder sits this far (canvas units) beside the brake pedal, towards the middle of the
/// screen; the tilt layout mirrors it.
constexpr float kRetarderOffset = 17.7f;
constexpr const char* kControls = "UI/Controls";

// A button that is hidden or disabled counts as released even if its pressing flag is still set,
// so changing layout under a finger does not leave a control held.
bool Pressed(const engine::ObjRef<engine::TouchButton>& button)
{
    const engine::TouchButton* touch = button.get();
    return touch && touch->pressing && touch->isActiveAndEnabled();
}

void SetActiveIfThere(GameObject* object, bool active)
{
    if (object) object->SetActive(active);
}

template <class T> GameObject* ObjectOf(const engine::ObjRef<T>& ref)
{
    T* component = ref.get();
    return component ? &component->gameObject() : nullptr;
}

// May return null after the warning; the callers keep the reference and test it before each use.
engine::AudioSource* SoundOf(GameObject& truck, const char* path)
{
    GameObject* object = truck.Find(path);
    auto* source = object ? object->Get<engine::AudioSource>() : nullptr;
    if (!source) engine::Log::Warn("touch: the truck has no {} sound", path);
    return source;
}

void SetScaleX(GameObject* object, float x)
{
    if (object) object->transform().SetLocalScale({ x, 1.0f, 1.0f });
}

/// Where a laid-out element is on screen now, even one in a layout never shown yet (laid out
/// here from the top down).
glm::vec3 LaidOutPosition(GameObject& object)
{
    std::vector<engine::UiRect*> chain;
    for (GameObject* at = &object; at; at = at->Parent())
        if (auto* rect = at->Get<engine::UiRect>()) chain.push_back(rect);
    // The chain was gathered from the object upwards, so it is walked backwards: a parent's
    // rectangle has to be settled before its child's can be worked out from it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->Apply();
    return object.transform().position();
}

engine::UiRect* RectOf(GameObject* object) { return object ? object->Get<engine::UiRect>() : nullptr; }

GameObject* FirstChild(GameObject* object) { return object && object->ChildCount() > 0 ? object->Child(0) : nullptr; }

} // namespace

void Vdx_MobileButtons::Reflect(engine::Reflector& r)
{
    r.Field("gasButton", gasButton);
    r.Field("brakeButton", brakeButton);
    r.Field("airButton", airButton);
    r.Field("leftButton", leftButton);
    r.Field("rightButton", rightButton);
    r.Field("steeringWheel", steeringWheel);
    r.Field("handbrakeButton", handbrakeButton);
    r.Field("ccButton", ccButton);
    r.Field("gearButton", gearButton);
    r.Field("hornButton", hornButton);
    r.Field("airBrakes", airBrakes);
    r.Field("Horan", Horan);
}

void Vdx_MobileButtons::OnCreate()
{
    TouchControlIcons::Register();
    if (Vdx_MobileButtons* first = instance.get(); first && first != this) {
        engine::Log::Info("touch: '{}' has touch controls already; the copy on '{}' removes itself",
            first->gameObject().Name(), gameObject().Name());
        // Only this component is destroyed. The object it sits on stays, and so does the first
        // instance.
        engine::Scene::Destroy(this);
        return;
    }
    instance = this;
}

// The order matters: SetController may disable the component, which decides whether a layout is
// shown, and the button places have to be remembered before ChangeController can move them for the
// tilt layout.
void Vdx_MobileButtons::OnStart()
{
    SetController();
    RememberButtonPositions();
    // With the keyboard driving, the layouts stay hidden: a wheel on screen would do nothing.
    if (enabled()) ChangeController(Prefs::Controller);
    sensitivity = UsableSensitivity(Prefs::Sensitivity);
    // The rate at which released pedals fall back: a full pedal is at zero after about 0.67 s of
    // fixed steps.
    gravity = 1.5f;
}

// OnInput is what notices a released button, so the horn and retarder are released here; otherwise
// they would stay on with nothing left to end them.
void Vdx_MobileButtons::OnDeactivate()
{
    if (engine::TruckController* truck = carController.get()) truck->semiAutomaticGear = false;
    Horn(false);
    RetarderSound(false);
}

void Vdx_MobileButtons::OnDestroy()
{
    // A copy that removed itself in OnCreate also ends up here, and it must not clear the
    // reference to the first one.
    if (instance == this) instance = nullptr;
}

// Looks everything up afresh, so it can be called again when the scene has another truck. Without
// touch control it takes back semiAutomaticGear, hides the controls and disables the component;
// with touch but no truck it stays enabled and OnInput writes to nothing.
void Vdx_MobileButtons::SetController()
{
    engine::Scene& scene = *gameObject().GetScene();
    carController = scene.FindOfType<engine::TruckController>();
    GameObject* camera = scene.FindWithTag("MainCamera");
    vc = camera ? camera->Get<VehicleCameraController>() : nullptr;
    engine::TruckController* truck = carController.get();

    if (engine::VehicleSettings::Get().controllerType != engine::ControllerType::Touch) {
        if (truck) truck->semiAutomaticGear = false;
        HideTouchControls();
        SetEnabled(false);
        return;
    }
    if (!truck) {
        engine::Log::Warn("touch: no truck in the scene; the touch controls drive nothing");
        return;
    }
    GameObject& rig = truck->gameObject();
    truckBrakeLight = rig.Find("Chassis/Lights/Brake");
    // The trailer's lamps are taken only while it is saved as coupled; one merely parked in the
    // scene does not light up with the truck.
    if (GameObject* trailer = scene.FindWithTag("Trailer"); trailer && Prefs::IsTrailerContacted)
        trailerBrakeLight = trailer->Find("Chassis/Lights/Brake");
    db = DashboardButtons::Of(scene);
    if (!db) engine::Log::Warn("touch: no dashboard at UI/DashBoard; cruise control is ended here");
    airBrake = SoundOf(rig, "Sounds/AirBrake");
    brakeOff = SoundOf(rig, "Sounds/BrakeOff");
    retarder = SoundOf(rig, "Sounds/Retarder");
    truck->semiAutomaticGear = true;
}

void Vdx_MobileButtons::HideTouchControls()
{
    // Missing buttons are skipped.
    for (GameObject* button : { ObjectOf(gasButton), ObjectOf(leftButton), ObjectOf(rightButton), ObjectOf(brakeButton),
             ObjectOf(handbrakeButton), ccButton.get(), gearButton.get(), ObjectOf(airButton), WheelLayout() })
        SetActiveIfThere(button, false);
}

// Taken once only. A later call could find the brake in its tilt place and would record that as
// the original.
void Vdx_MobileButtons::RememberButtonPositions()
{
    if (remembered) return;
    remembered = true;
    // Their places in their parent, kept as anchored positions: those hold whatever size the
    // screen is when they come back.
    if (auto* brake = RectOf(ObjectOf(brakeButton)))
        orgBrakeButtonPos = glm::vec3(brake->anchoredPosition(), brake->transform().localPosition().z);
    if (auto* air = RectOf(ObjectOf(airButton)))
        orgAirBrakePos = glm::vec3(air->anchoredPosition(), air->transform().localPosition().z);
}

// Undoes MirrorBrakeForTilt. The flip sits on the brake's first child but on the retarder button
// itself, so each is reset where it was set. The stored z is not needed, since only anchored
// positions are put back.
void Vdx_MobileButtons::RestoreButtonPositions()
{
    GameObject* brake = ObjectOf(brakeButton);
    GameObject* air = ObjectOf(airButton);
    if (auto* rect = RectOf(brake)) rect->SetAnchoredPosition(glm::vec2(orgBrakeButtonPos));
    if (auto* rect = RectOf(air)) rect->SetAnchoredPosition(glm::vec2(orgAirBrakePos));
    SetScaleX(FirstChild(brake), 1.0f);
    SetScaleX(air, 1.0f);
}

// Puts the brake on the left button's world position, keeping its own depth, and flips the
// artwork. The retarder then follows in anchored units: with the brake at x = −200 it goes to
// −217.7, its height unchanged. The brake has to move first, because the retarder's place is
// worked out from where it landed.
void Vdx_MobileButtons::MirrorBrakeForTilt()
{
    GameObject* brake = ObjectOf(brakeButton);
    GameObject* air = ObjectOf(airButton);
    GameObject* left = ObjectOf(leftButton);
    if (brake && left) {
        glm::vec3 at = LaidOutPosition(*left);
        at.z = brake->transform().position().z;
        brake->transform().SetPosition(at);
    }
    SetScaleX(FirstChild(brake), -1.0f);
    SetScaleX(air, -1.0f);
    // Both hang from the same corner, so their anchored positions differ as their places do.
    if (auto* brakeRect = RectOf(brake))
        if (auto* airRect = RectOf(air))
            airRect->SetAnchoredPosition(
                { brakeRect->anchoredPosition().x - kRetarderOffset, airRect->anchoredPosition().y });
}

GameObject* Vdx_MobileButtons::Layout(const char* name) const
{
    GameObject* controls = gameObject().GetScene()->Find(kControls);
    return controls ? controls->Find(name) : nullptr;
}

// The layout is the wheel's parent object, so showing or hiding it takes along whatever else hangs
// there, such as the Horn button BindHorn looks for.
GameObject* Vdx_MobileButtons::WheelLayout() const
{
    SteeringWheel* wheel = steeringWheel.get();
    return wheel ? wheel->gameObject().Parent() : nullptr;
}

// Each layout has its own Horn button, so the binding follows the layout. With none found the
// reference is null, which Pressed reads as released, and a horn still sounding is stopped at the
// next OnInput.
void Vdx_MobileButtons::BindHorn(GameObject* layout)
{
    GameObject* horn = layout ? layout->Find("Horn") : nullptr;
    hornButton = horn ? horn->Get<engine::TouchButton>() : nullptr;
    if (!hornButton) engine::Log::Warn("touch: the steering layout has no Horn button");
}

// Switches to a layout and saves the choice. An index out of range becomes the wheel before it is
// saved, so the preference never receives an unknown one from here.
void Vdx_MobileButtons::ChangeController(int index)
{
    if (index < kButtons || index > kWheel) {
        engine::Log::Warn("touch: steering layout {} is unknown; the steering wheel is used", index);
        index = kWheel;
    }
    Prefs::Controller = index;
    controllerType = static_cast<float>(index);
    // OnInput adds the tilt and wheel values whatever the layout, while SteerByLayout renews only
    // the current one. A tilt of 0.4 left over would keep pulling the truck to one side under the
    // wheel layout.
    gyroInput = 0.0f;
    steeringWheelInput = 0.0f;
    if (VehicleCameraController* camera = vc.get()) camera->z = 0.0f;

    engine::VehicleSettings& settings = engine::VehicleSettings::Get();
    settings.useAccelerometerForSteering = index == kTilt;
    settings.useSteeringWheelForSteering = index == kWheel;

    GameObject* wheelLayout = WheelLayout();
    GameObject* buttons = Layout("Button");
    GameObject* tilt = Layout("Accelerometer");
    if (index == kWheel) {
        // The tilt layout hides the wheel, so a hidden wheel means the brake and retarder may have
        // been moved. If the wheel is already showing, they are left where they are.
        if (wheelLayout && !wheelLayout->activeSelf()) {
            wheelLayout->SetActive(true);
            RestoreButtonPositions();
        }
        SetActiveIfThere(buttons, false);
        SetActiveIfThere(tilt, false);
        BindHorn(wheelLayout);
        if (SteeringWheel* wheel = steeringWheel.get()) wheel->SetChanges();
    } else if (index == kTilt) {
        SetActiveIfThere(wheelLayout, false);
        SetActiveIfThere(buttons, false);
        SetActiveIfThere(tilt, true);
        BindHorn(tilt);
        // The thumb that steered now brakes: the brake moves to the left button's place.
        MirrorBrakeForTilt();
    } else {
        SetActiveIfThere(wheelLayout, false);
        // Done on every switch to the buttons, since the layout before may have been tilt; putting
        // back buttons that never moved changes nothing.
        RestoreButtonPositions();
        SetActiveIfThere(buttons, true);
        SetActiveIfThere(tilt, false);
        BindHorn(buttons);
    }
}

// Moves a value towards 1 while pressed and towards 0 when released. With a step of 0.02 the held
// gas gains 0.015 a call. The clamp makes the ends exact, and Brake and BrakeOff rely on that when
// they test for 1 and 0.
float Vdx_MobileButtons::Pressing(float input, bool pressing, float rise, float fall, float step)
{
    return std::clamp(input + (pressing ? step * rise : -step * fall), 0.0f, 1.0f);
}

float Vdx_MobileButtons::ButtonSteerRate(float sensitivity) { return (sensitivity + 0.51f) * 0.5f + 0.2f; }

float Vdx_MobileButtons::TiltSteer(float gyroInput, float ax, float sensitivity, float frameSeconds)
{
    float tilt = std::abs(ax) < kTiltDeadZone ? 0.0f : ax;
    // The tilt counts more the further it goes: at sensitivity 0, outside the dead zone, 0.3 gives
    // 0.3 × (3 + 1.53), about 1.36. The target may pass 1; the result is clamped. A 0.02 s frame
    // covers 12% of the way, so from rest the steering reaches about 0.16.
    float target = tilt * (std::abs(ax) * 10.0f + (sensitivity + 0.51f) * 3.0f);
    return std::clamp(engine::Math::Lerp(gyroInput, target, frameSeconds * 6.0f), -1.0f, 1.0f);
}

// Returns a value the steering formulas can use; the stored preference is left as it is. NaN fails
// both comparisons and would also come through std::clamp unchanged, so it is replaced by 0.
float Vdx_MobileButtons::UsableSensitivity(float stored)
{
    if (stored >= kMinSensitivity && stored <= kMaxSensitivity) return stored;
    float usable = std::isnan(stored) ? 0.0f : std::clamp(stored, kMinSensitivity, kMaxSensitivity);
    engine::Log::Warn("touch: steering sensitivity {} is outside {}..{}; {} is used", stored, kMinSensitivity,
        kMaxSensitivity, usable);
    return usable;
}

void Vdx_MobileButtons::OnInput()
{
    // The ramps advance by one physics step a frame, whatever the frame time: the pedals'
    // feel was tuned that way.
    const float step = engine::Time::FixedStep();
    const float frame = engine::Time::Delta();
    const bool gas = Pressed(gasButton);
    const bool brake = Pressed(brakeButton);
    const bool air = Pressed(airButton);

    // The ramps, sounds and lamps come before the check of canControl, so they go on responding
    // while the truck is locked or driven by the AI; only its inputs are left alone.
    gasInput = Pressing(gasInput, gas, kGasRise, gravity, step);
    brakeInput = Pressing(brakeInput, brake, kBrakeRise, gravity, step);
    if (brake)
        Brake(brakeInput);
    else
        BrakeOff(brakeInput);

    Horn(Pressed(hornButton));
    AirBrakeSound(gas);
    RetarderSound(air);
    SteerByLayout(step, frame);

    // Looked up only now, after the calls above, and tested before anything is written: the truck
    // may be gone, locked, or under the AI's control.
    engine::TruckController* truck = carController.get();
    if (!truck || !truck->canControl || truck->AIController) return;

    truck->throttleInput = gasInput;
    // Cruise control replaces the pedal's throttle. Touching the gas or dropping below
    // kCruiseMinSpeed ends it, but this call has already written ccInput; the pedal's own value
    // counts from the next one.
    if (truck->isCCOn) {
        truck->throttleInput = ccInput;
        if (truck->speed < kCruiseMinSpeed || gas) CancelCruise(true);
    }
    // The retarder's fixed strength takes the place of the pedal's value while its button is held;
    // the two are not added.
    truck->brakeInput = air ? kRetarderBrake : brakeInput;
    // Left and right held equally long cancel out. The sum is not clamped here.
    truck->steerInput = gyroInput + steeringWheelInput + (rightInput - leftInput);
}

void Vdx_MobileButtons::SteerByLayout(float step, float frame)
{
    // controllerType is a float that ChangeController sets from a whole index, so the cast gives
    // that index back exactly.
    switch (static_cast<int>(controllerType)) {
    case kButtons: {
        float rise = ButtonSteerRate(sensitivity);
        leftInput = Pressing(leftInput, Pressed(leftButton), rise, rise + 0.4f, step);
        rightInput = Pressing(rightInput, Pressed(rightButton), rise, rise + 0.4f, step);
        break;
    }
    // Tilt is smoothed over real frame time, unlike the button ramps, which advance by the fixed
    // step.
    case kTilt:
        gyroInput = TiltSteer(gyroInput, engine::Input::acceleration().x, sensitivity, frame);
        break;
    case kWheel:
        if (SteeringWheel* wheel = steeringWheel.get()) steeringWheelInput = wheel->GetClampedValue();
        break;
    default:
        break;
    }
}

// The dashboard is preferred because it is told whether to warn. Without one the truck's flag is
// simply cleared and `warn` has no effect.
void Vdx_MobileButtons::CancelCruise(bool warn)
{
    if (DashboardButtons* dashboard = db.get()) {
        dashboard->CancelCC(warn);
        return;
    }
    if (engine::TruckController* truck = carController.get()) truck->isCCOn = false;
}

void Vdx_MobileButtons::SetBrakeLights(bool lit)
{
    // An absent light (no trailer, or the trailer is gone) is skipped.
    SetActiveIfThere(truckBrakeLight.get(), lit);
    SetActiveIfThere(trailerBrakeLight.get(), lit);
}

// Called for each input pass with the pedal held. The first two flags arm BrakeOff and the next
// air-brake sound, so they are set before the early return. Until the ramp reaches 1, cruise
// control and the lamps are handled again each time; after that isBrakeSetOn skips them.
void Vdx_MobileButtons::Brake(float b)
{
    isBrakeSetOff = false;
    playAirBrake = true;
    if (isBrakeSetOn) return;
    engine::TruckController* truck = carController.get();
    // Braking always ends cruise control; the lamps only change with the headlights off, since
    // with them on the brake lamps are the tail lights.
    CancelCruise(false);
    if (truck && !truck->lowBeamHeadLightsOn) SetBrakeLights(true);
    if (b >= 1.0f) isBrakeSetOn = true;
}

// Called whenever the pedal is up, but it acts only once the ramp has fallen to exactly 0, so the
// lamps stay lit while the brake is still easing off: about 0.67 s of steps after full pressure.
// isBrakeSetOff then keeps it from repeating until the next braking.
void Vdx_MobileButtons::BrakeOff(float b)
{
    if (b != 0.0f || isBrakeSetOff) return;
    isBrakeSetOff = true;
    isBrakeSetOn = false;
    // Armed by AirBrakeSound, so this sound needs a press of the gas that played the air brake
    // since it was last heard.
    if (playBrakeOff) {
        if (engine::AudioSource* sound = brakeOff.get(); sound && sound->isActiveAndEnabled()) sound->Play();
        playBrakeOff = false;
    }
    engine::TruckController* truck = carController.get();
    if (truck && !truck->lowBeamHeadLightsOn) SetBrakeLights(false);
}

// Acts only on a change between pressed and released, tracked by isHornPlaying. Sound and object
// are looked up in the truck at each call, so a missing horn is no error.
void Vdx_MobileButtons::Horn(bool pressed)
{
    engine::TruckController* truck = carController.get();
    GameObject* horn = truck ? truck->gameObject().Find("Sounds/Horn") : nullptr;
    auto* sound = horn ? horn->Get<engine::AudioSource>() : nullptr;
    if (pressed && !isHornPlaying) {
        engine::Log::Info("HOran is coming");
        // The flag stays false here, so a held button tries again at the next call.
        if (!sound) return;
        horn->SetActive(true);
        if (!sound->isPlaying()) sound->Play();
        isHornPlaying = true;
    } else if (!pressed && isHornPlaying) {
        if (sound) {
            sound->Stop();
            horn->SetActive(false);
        }
        isHornPlaying = false;
    }
}

// Plays once when the gas is pressed after braking: Brake sets playAirBrake, and letting go of the
// gas clears it, so pumping the gas without braking in between stays silent.
void Vdx_MobileButtons::AirBrakeSound(bool pressed)
{
    engine::AudioSource* sound = airBrake.get();
    if (pressed && !isAirPlaying && playAirBrake) {
        // Leaving here also leaves playBrakeOff unset, so without this sound BrakeOff is not armed
        // either.
        if (!sound) return;
        sound->gameObject().SetActive(true);
        // With an empty list, or a clip that cannot be had, the source plays the clip it already
        // holds.
        if (!airBrakes.empty()) {
            int pick = engine::Random::Range(0, static_cast<int>(airBrakes.size()));
            if (engine::AudioClip clip = engine::AudioClips::Get(airBrakes[static_cast<size_t>(pick)]))
                sound->SetClip(clip);
        }
        sound->Play();
        isAirPlaying = true;
        playBrakeOff = true;
    } else if (!pressed && isAirPlaying) {
        // Letting go of the gas cuts the sound short by switching its object off.
        if (sound) sound->gameObject().SetActive(false);
        isAirPlaying = false;
        playAirBrake = false;
    }
}

// Starts and ends on a change of the button, tracked by isRetarderPlaying, and in between follows
// the truck's speed. A truck without the sound still gets the lamps and loses cruise control.
void Vdx_MobileButtons::RetarderSound(bool pressed)
{
    engine::AudioSource* sound = retarder.get();
    engine::TruckController* truck = carController.get();
    bool lampsFollow = truck && !truck->lowBeamHeadLightsOn;
    if (pressed) {
        if (!isRetarderPlaying) {
            if (sound) {
                sound->gameObject().SetActive(true);
                sound->Play();
            }
            isRetarderPlaying = true;
            CancelCruise(false);
            if (lampsFollow) SetBrakeLights(true);
        }
        if (sound && truck) {
            // At 50 km/h t is 0.5: volume 0.55 outside or 0.03 in the cab, and pitch 0.6. At a
            // standstill the pitch is 0.
            float t = truck->speed / 100.0f;
            sound->SetVolume(
                truck->isInterior ? engine::Math::Lerp(0.01f, 0.05f, t) : engine::Math::Lerp(0.3f, 0.8f, t));
            sound->SetPitch(engine::Math::Lerp(0.0f, 1.2f, t));
        }
    } else if (isRetarderPlaying) {
        if (sound) {
            sound->Stop();
            sound->gameObject().SetActive(false);
        }
        isRetarderPlaying = false;
        if (lampsFollow) SetBrakeLights(false);
    }
}

} // namespace game
