#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/time/RoutineId.h"

namespace engine {
class AudioSource;
class Image;
class Text;
class TruckController;
} // namespace engine

namespace game {

class VehicleCameraController;

/// The dashboard's buttons, on "UI/DashBoard": headlights, indicators and hazard lights,
/// cruise control, gears, engine start and stop, wipers, the camera view, quitting, and the
/// road-assistance dialogs for an empty tank or a wrecked truck. Every control calls OnClick
/// with its name; names outside the table do nothing.
class DashboardButtons : public engine::Component {
public:
    engine::ObjRef<engine::Image> Headlights; ///< lamp icon, enabled while the lights are on
    engine::ObjRef<engine::Image> leftIndicator;
    engine::ObjRef<engine::Image> rightIndicator;
    engine::ObjRef<engine::GameObject> GearD; ///< drive mark of the automatic gear button
    engine::ObjRef<engine::GameObject> GearR; ///< reverse mark
    engine::ObjRef<engine::Text> GearDText;
    engine::ObjRef<engine::Text> GearRText;
    engine::ObjRef<engine::Image> hazardButton;
    engine::ObjRef<engine::Image> wiperButton;
    /// The tank ran dry or the truck is wrecked: the start/stop button cannot start the engine.
    bool isWreckOrFuelOut = false;
    engine::ObjRef<engine::GameObject> Times; ///< carries the sky; its hour picks the beam brightness
    bool blinking = false;
    engine::ObjRef<engine::TruckController> carController;
    float ccSpeed = 0.0f; ///< km/h held by cruise control
    bool gearReverse = false;
    float longWait = 3.0f; ///< s between cruise-control checks
    float shortWait = 0.5f; ///< s between blink steps
    std::string signal; ///< "left", "right", "hazard" or ""
    int signalTime = 0;
    engine::ObjRef<engine::AudioSource> stick;
    engine::ObjRef<engine::GameObject> trailer;
    engine::ObjRef<engine::GameObject> trailerLeftIndicator;
    engine::ObjRef<engine::GameObject> trailerRightIndicator;
    engine::ObjRef<engine::GameObject> truckLeftIndicator;
    engine::ObjRef<engine::GameObject> truckRightIndicator;
    int wipers = 0; ///< 0 off, 1, 2
    /// "Assets/Weather", when the scene has it; the wiper speed goes to its weather component
    /// once the weather exists.
    engine::ObjRef<engine::GameObject> wt;

    /// The DashboardButtons of `scene` ("UI/DashBoard"), or null.
    static DashboardButtons* Of(const engine::Scene& scene);

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    /// With the keyboard controls, cruise control holds the throttle itself (the touch controls
    /// are off then).
    void OnFixedStep() override;
    /// The desktop keys, and the icons, lamps and sounds following what the truck's own keys did.
    void OnFrame() override;

    /// One entry for every dashboard button, by name.
    void OnClick(std::string_view button);
    /// Re-binds to the current truck and the coupled trailer.
    void SetButtons();
    /// Ends cruise control; with `warn` false nothing happens when it is already off.
    void CancelCC(bool warn);
    /// Road assistance's results: refuel (or repair) and restart; charged unless rewarded.
    void GasService(bool isRewarded, int cost);
    void RepairService(bool isRewarded, int cost2);
    void SignalClick(std::string_view direction);
    void Signal(std::string_view direction, bool isOn);
    engine::Routine LightBlinking(float unused);
    engine::Routine CheckCC();
    /// Puts the road-assistance dialog away unpaid: the truck stays stranded.
    void CloseAssistance();

    /// The throttle cruise control asks for at `speed`, from the throttle it holds now: nudged
    /// towards the held speed when more than 3 km/h off it, back to the held speed's own throttle
    /// when more than 10 km/h off. 0..1.
    static float CruiseThrottle(float ccInput, float speed, float ccSpeed, float maxspeed);

private:
    enum class Assistance { None, Fuel, Repair };

    engine::TruckController* Truck() const;
    engine::GameObject* TruckObject() const;
    engine::GameObject* ObjectAt(const char* path) const;
    float* CruiseInput() const;
    void PlayStick();
    void Headlight();
    void ShowBeams(bool updateProjector);
    void SetReversing(bool reversing);
    void ShowGearMarks(bool reverse);
    void ShowCameraMode(int mode);
    void GearUp();
    void GearDown();
    void Gear();
    void StartEngine();
    void StartStop();
    void Wiper();
    void NextCamera();
    void Quit();
    void ShowAssistance(Assistance service);
    void ColourCruise(const glm::vec4& colour);
    void FollowTruck();
    void ReadKeys();
    engine::Routine ResetCruiseColour();

    engine::RoutineId blinkRoutine = engine::RoutineId::Invalid;
    engine::RoutineId cruiseRoutine = engine::RoutineId::Invalid;
    engine::RoutineId cruiseResetRoutine = engine::RoutineId::Invalid;
    int blinkGeneration = 0; ///< a blink loop from before a restart stops at its next step
    bool insideBlinkStep = false;
    bool seenLowBeam = false;
    bool seenHighBeam = false;
    int seenDirection = 1;
    bool hornHeld = false;
    engine::ObjRef<VehicleCameraController> cameras;
    engine::ObjRef<engine::Image> powerIcon; ///< the start/stop button's icon, green while the engine runs
    int seenCameraMode = -1;
    Assistance openAssistance = Assistance::None;
};

} // namespace game
