#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class AudioSource;
class TouchButton;
class TruckController;
} // namespace engine

namespace game {

class DashboardButtons;
class SteeringWheel;
class VehicleCameraController;

/// The touch controls, on "UI/Controls": turns the player's fingers and the device's tilt into
/// the truck's throttle, brake and steering each frame, carries out cruise control, and plays
/// the pedals' sounds (air-brake release, brake release, retarder, horn). Three steering
/// layouts: 0 left/right buttons, 1 tilt, 2 the on-screen wheel.
class Vdx_MobileButtons : public engine::Component {
public:
    /// The first live instance; later ones remove themselves.
    static engine::ObjRef<Vdx_MobileButtons> instance;

    /// The steering sensitivity slider's range: beyond it the left/right buttons would stop
    /// steering (below) or the wheel's range would shrink to nothing (above).
    static constexpr float kMinSensitivity = -0.5f;
    static constexpr float kMaxSensitivity = 0.5f;
    static constexpr float kTiltDeadZone = 0.02f; ///< g of sideways tilt that steer nothing
    static constexpr float kRetarderBrake = 0.1f; ///< brake while the retarder is held
    static constexpr float kCruiseMinSpeed = 40.0f; ///< km/h below which cruise control ends
    /// Steering layouts, as stored in Prefs::Controller.
    static constexpr int kButtons = 0;
    static constexpr int kTilt = 1;
    static constexpr int kWheel = 2;

    engine::ObjRef<engine::TruckController> carController;
    engine::ObjRef<engine::TouchButton> gasButton;
    engine::ObjRef<engine::TouchButton> brakeButton;
    engine::ObjRef<engine::TouchButton> airButton; ///< the retarder
    engine::ObjRef<engine::TouchButton> leftButton;
    engine::ObjRef<engine::TouchButton> rightButton;
    engine::ObjRef<SteeringWheel> steeringWheel; ///< its parent is the wheel layout
    engine::ObjRef<engine::TouchButton> handbrakeButton;
    engine::ObjRef<engine::GameObject> ccButton;
    engine::ObjRef<engine::GameObject> gearButton;
    engine::ObjRef<engine::TouchButton> hornButton; ///< the active layout's horn
    float ccInput = 0.0f; ///< throttle held by cruise control, 0..1
    std::vector<std::string> airBrakes; ///< clips of the air-brake release; one at random each time
    float sensitivity = 0.0f;
    float gravity = 1.5f; ///< per second the pedals fall back at once released
    engine::ObjRef<engine::GameObject> truckBrakeLight;
    engine::ObjRef<engine::GameObject> trailerBrakeLight;
    engine::ObjRef<engine::GameObject> Horan; ///< horn indicator
    engine::ObjRef<engine::AudioSource> airBrake;
    engine::ObjRef<engine::AudioSource> brakeOff;
    engine::ObjRef<engine::AudioSource> retarder;
    float brakeInput = 0.0f;
    float gasInput = 0.0f;
    float controllerType = 2.0f; ///< 0 buttons, 1 tilt, 2 steering wheel
    engine::ObjRef<DashboardButtons> db;
    float gyroInput = 0.0f;
    float leftInput = 0.0f;
    float rightInput = 0.0f;
    float steeringWheelInput = 0.0f;
    bool isAirPlaying = false;
    bool isBrakeSetOff = false;
    bool isBrakeSetOn = false;
    bool isHornPlaying = false;
    bool isRetarderPlaying = false;
    bool playAirBrake = true;
    bool playBrakeOff = false;
    /// The retarder's and the brake's places at the start (anchored position, then local z).
    glm::vec3 orgAirBrakePos { 0.0f };
    glm::vec3 orgBrakeButtonPos { 0.0f };
    engine::ObjRef<VehicleCameraController> vc;

    void Reflect(engine::Reflector& r) override;
    /// Becomes the instance (or removes itself when there is one).
    void OnCreate() override;
    /// Binds to the truck and shows the stored layout. Done at the start rather than at
    /// creation: the interface is built before the scene controller places the truck and
    /// chooses between keyboard and touch.
    void OnStart() override;
    /// The touches of this frame reach the truck before its physics steps.
    void OnInput() override;
    /// Switched off, the truck leaves semi-automatic gear mode and the horn and retarder stop.
    void OnDeactivate() override;
    void OnDestroy() override;

    /// Binds to the current truck and trailer; off (buttons hidden) unless the controls are touch.
    void SetController();
    /// Switches the steering layout (kButtons, kTilt, kWheel) and stores it; another index is
    /// taken as the wheel, with a log line.
    void ChangeController(int index);
    void Brake(float b);
    void BrakeOff(float b);
    void Horn(bool pressed);
    void AirBrakeSound(bool pressed);
    void RetarderSound(bool pressed);
    /// The pedals' ramp: input + (pressing ? step × rise : −step × fall), clamped to 0..1.
    static float Pressing(float input, bool pressing, float rise, float fall, float step);
    /// The left/right buttons' rise per second at `sensitivity`; they fall 0.4 faster.
    static float ButtonSteerRate(float sensitivity);
    /// The tilt steering's next input from sideways tilt `ax` (g) after `frameSeconds`.
    static float TiltSteer(float gyroInput, float ax, float sensitivity, float frameSeconds);
    /// A stored sensitivity limited to the slider's range (one log line when it was outside).
    static float UsableSensitivity(float stored);

private:
    void HideTouchControls();
    void RememberButtonPositions();
    void RestoreButtonPositions();
    void MirrorBrakeForTilt();
    void SetBrakeLights(bool lit);
    /// Ends cruise control through the dashboard (warning colour when `warn`).
    void CancelCruise(bool warn);
    void SteerByLayout(float step, float frame);
    engine::GameObject* Layout(const char* name) const;
    engine::GameObject* WheelLayout() const;
    void BindHorn(engine::GameObject* layout);
    bool remembered = false;
};

} // namespace game
