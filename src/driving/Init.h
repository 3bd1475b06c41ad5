#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "driving/RouteGuidance.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "world/CabViewFlags.h"

namespace engine {
class Camera;
class Image;
class Material;
class Scene;
class Sky;
class Text;
class TruckController;
class TruckFollowCamera;
} // namespace engine

namespace game {

class CameraMouseOrbit;
struct StartItem;
class VehicleCameraController;

/// The game scene's controller, on the main camera (tag "MainCamera", "Truck/Camera"): rebuilds
/// the driving situation from saved state at creation (truck with paint and upgrade items, its
/// place, the time of day, the fuel, a running job's trailer), applies the stored settings and
/// renders the reflection cube map at start, keeps reflections and the cab's lighting in step
/// with the time of day, and saves the driving state whenever the application pauses, resumes
/// or quits. The route lives in `route`, reached through the same operations the rest of the
/// game calls on Init.
///
/// With `startAnimate` each drive opens on the engine-start shot: the camera in front of the cab,
/// the dashboard hidden and the start button shown; the button reveals the dashboard, shakes the
/// cab and swings the camera behind the truck before the driving camera takes over. Without it
/// the engine starts at once and the driving camera follows from the first frame.
///
/// Not built yet, and tolerated: the settings' quality presets.
class Init : public engine::Component, public CabViewFlags {
public:
    /// The controller of `scene`: the Init on its main camera, or null.
    static Init* Of(const engine::Scene& scene);

    // Scene settings and state, in their traditional order (the route's own fields live in `route`).
    bool setMobileButtons = false; ///< touch controls whatever the platform
    engine::ObjRef<engine::Sky> sky; ///< found at creation
    bool startAnimate = false; ///< the engine-start sequence at start
    bool RememberPosition = true; ///< the saved truck place and trailer rotation are used
    bool isInterior = true; ///< the cab's materials follow the fog colour
    float shortWait = 1.0f; ///< s of game time between reflection updates
    glm::vec3 animateTo { 0.0f }; ///< camera target of the start sequence
    float clor = 1.0f; ///< load settle timer
    std::shared_ptr<engine::Material> interior; ///< "Chassis/Head/Interior/Interior"'s first shared material
    bool isCamActivated = false;
    bool isEnabled = true; ///< the sky's light source is on
    bool isEngineStarted = false;
    bool isLoaded = false; ///< the load settle timer ran out
    bool isMapSet = false; ///< the start step finished
    bool isTrailer = false; ///< a coupled trailer was restored at creation
    engine::ObjRef<engine::Text> KMLeft; ///< "UI/DashBoard/Nav/Text/KmLeft"
    engine::ObjRef<engine::Text> KMLeftInside; ///< "UI/DashBoard/InCam/KmLeft"
    engine::ObjRef<engine::Image> NavPercImage; ///< "UI/DashBoard/NavPercentage"
    float t = 10.0f; ///< camera follow speed of the start sequence
    engine::ObjRef<engine::Transform> trailerTransform; ///< the current job's trailer
    engine::ObjRef<engine::GameObject> truck; ///< the driven truck
    /// The driving camera controller on this object, found at creation; a scene without one
    /// keeps a plain follow camera (TruckFollowCamera) instead.
    engine::ObjRef<VehicleCameraController> vcc;
    std::shared_ptr<engine::Material> wheel; ///< "Chassis/Head/Interior/Wheel"'s first shared material
    engine::ObjRef<engine::GameObject> Pause; ///< pause button revealed by the start sequence
    /// Route guidance: `_navYuzde`, `navperc`, `savedPercentage` and the rest.
    RouteGuidance route;

    void Reflect(engine::Reflector& r) override;
    /// The cab view says the distance text goes to the in-cab readout.
    void SetInside(bool inside) override { route.isInside = inside; }
    /// The cab view says the cab's materials follow the fog colour.
    void SetInterior(bool interior) override { isInterior = interior; }
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

    /// Writes time of day, truck place, a coupled trailer's rotation, route progress and fuel.
    void SaveGame();
    /// Renders at the stored native size ("width", "height") divided by `res`, landscape.
    void SetResolution(float res);
    /// Applies the stored settings that exist so far: shadows, gearbox, master volume.
    void LoadSettings();
    /// Renders the reflection cube map (template "Cubemap") once from above the truck.
    void RenderCubeMap();
    /// Calls _UpdateReflectionIntensity every `shortWait` seconds, for ever.
    engine::Routine UpdateReflectionIntensity();
    /// Reflection intensity from the daylight, the cab's lighting from the fog colour, and the
    /// sky's light switched on or off at a day/night change.
    void _UpdateReflectionIntensity();
    /// Called by the settings after colour grading or bloom change; applies nothing.
    void _setPostEffects() { }

    // Truck, upgrades, trailer and coupling.
    /// Paint and upgrade items of the saved state on `truck`.
    void SetUpgrade();
    /// Creates the trailer of Prefs::Job and couples it (Prefs::IsTrailerContacted) or leaves it
    /// waiting at the pick-up city's "TrailerSpawn". False (one log line) when it cannot be made.
    bool SpawnTrailer();
    /// Re-reads the driven truck after the dealership replaced it.
    void SetTruck();
    /// Puts a copy of template "Truck/<name>" (object name `name`) where the driven truck
    /// stands, with its heading, and destroys the old one: the traffic spawner moves along, a
    /// coupled trailer is coupled to the new truck, a waiting one follows it. Returns the new
    /// truck; null (one log line, nothing changed) without a driven truck or that template. The
    /// parts that cache the truck are the caller's to re-target (SetTruck among them).
    engine::GameObject* ReplaceTruck(const std::string& name);
    /// The "ConnectTrailer" button: couples the waiting trailer in reach. False (nothing done)
    /// when there is no waiting trailer or no truck.
    bool ConnectTrailer();

    // The engine-start sequence.
    /// The start shot: the camera in front of the cab looking back at it, the dashboard hidden,
    /// the start-engine button shown.
    void SetStartAnim();
    /// Reveals the dashboard piece by piece and shakes the cab ("StartEngine" button).
    void StartEngine();
    /// StartEngine has run (it runs once a scene).
    bool IsEngineStartPressed() const { return startPressed; }
    /// After `wait` seconds, plays `item`'s reveal animation.
    engine::Routine StartAnim(float wait, engine::GameObject* item);
    /// The cab's shake as the engine fires; sets isEngineStarted at its end.
    engine::Routine ShakeMotor();

    // The route, through `route`.
    void SetNavigation(bool instantiate, bool setActive) { route.SetNavigation(instantiate, setActive); }
    void FinishJob() { route.FinishJob(); }

    /// The controls' actions, by name: "ConnectTrailer" (couples the trailer in reach),
    /// "CloseTutorial" (puts the first-run tutorial away), "StartEngine" (the start shot's
    /// button: starts the engine unless it runs or is starting, then StartEngine) and
    /// "CloseWarning" (puts the one-time notice away). Other names do nothing.
    void OnClick(std::string_view action);

private:
    engine::TruckController* Controller() const;
    engine::GameObject* Head() const;
    void LookAtHead();
    /// Every dashboard item the start shot hides and StartEngine brings in, with how it waits
    /// (null for the route ring and the pause button, which grow) and its delay; missing ones
    /// are left out.
    void ForEachStartItem(const std::function<void(engine::GameObject&, const StartItem*, float)>& each) const;
    /// The camera of the start sequence, each frame until it hands over.
    void StartShotFrame();
    /// `wanted`, or nearer the cab where a wall, fence or building stands between them: the
    /// start shot must show the truck even when it was parked facing a fence.
    glm::vec3 ClearOfWorld(const glm::vec3& wanted) const;
    void HandOverCamera(engine::Camera& camera);
    CameraMouseOrbit* OrbitMode() const;
    engine::TruckFollowCamera* FollowCamera() const;
    /// The chase camera on the truck, further back with a trailer behind.
    void FollowRig(bool snap);
    bool PlaceTruck();
    void FindCabMaterials();

    bool startPressed = false; ///< StartEngine ran (once per scene)
};

} // namespace game
