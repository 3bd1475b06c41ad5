/*
 * Puts a drivable rig into a scene and keeps its lights and camera in step. OnCreate lays the
 * command line's values over the fields, OnStart sets the sky and, unless told not to, calls
 * Place, and OnFrame then watches the camera key and the change between day and night. Place finds
 * the spawn point, tries truck templates in order of preference, couples a trailer, aims the
 * camera and applies the hour once more for the new truck. ApplyHour and OnFrame share `wasNight`,
 * which is how a real change of night is told from a setting the driver made.
 */
#include "checks/world/WorldDrive.h"

#include <algorithm>
#include <span>
#include <string_view>

#include <SDL2/SDL_keycode.h>

#include "checks/world/RigPlacer.h"
#include "checks/world/WorldDriveOptions.h"
#include "data/Custom.h"
#include "data/Prefs.h"
#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/sky/Sky.h"
#include "platform/store/Stores.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/CameraMouseOrbit.h"
#include "world/VehicleCameraController.h"

namespace checks {

using engine::GameObject;
using engine::Log;
using game::Custom;

REGISTER_COMPONENT(WorldDrive)

namespace {

// The match is exact, case and spaces included: 'renault' does not find 'Renault'.
bool IsCatalogued(std::span<const std::string_view> names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Only the settings are listed. The placed objects, the names really used and `wasNight` are
// worked out during the run.
void WorldDrive::Reflect(engine::Reflector& r)
{
    r.Field("truck", truck);
    r.Field("trailer", trailer);
    r.Field("city", city);
    r.Field("hour", hour);
    r.Field("placeOnStart", placeOnStart);
    r.Field("drivingCamera", drivingCamera);
    r.Field("sky", sky);
}

void WorldDrive::OnCreate() { ReadCommandLine(); }

void WorldDrive::ReadCommandLine()
{
    const WorldDriveOptions& options = engine::Context::Current().Get<WorldDriveOptions>();
    if (!options.truck.empty()) truck = options.truck;
    if (!options.trailer.empty()) trailer = options.trailer;
    if (!options.city.empty()) city = options.city;
    // Tested for being given, not for its value, so an hour of 0, midnight, still replaces the
    // scene's.
    if (options.hour) hour = *options.hour;
    // With a sheet asked for, OnStart sets the sky but places no truck.
    if (!options.sheet.empty()) placeOnStart = false;
}

void WorldDrive::OnStart()
{
    // Comes first so that the sky is right even when nothing is placed; there is no truck yet, so
    // only the sky and `wasNight` change.
    ApplyHour();
    if (placeOnStart) Place();
}

game::VehicleCameraController* WorldDrive::DrivingCamera() const
{
    // The scene's own choice wins. Otherwise the camera is searched for on each call and not
    // remembered, unlike the sky in ApplyHour.
    if (auto* own = drivingCamera.get()) return own;
    return gameObject().GetScene()->FindOfType<game::VehicleCameraController>(true);
}

// Null before a truck is placed and for a truck without the component, so callers test the result.
engine::TruckController* WorldDrive::Controller() const
{
    GameObject* root = placedTruck.get();
    return root ? root->Get<engine::TruckController>() : nullptr;
}

void WorldDrive::ApplyHour()
{
    if (!sky) sky = gameObject().GetScene()->FindOfType<engine::Sky>(true);
    engine::Sky* clock = sky.get();
    if (!clock) return;
    clock->cycle.SetHour(hour);
    // The hour is set and the sky updated before IsNight is asked, so `wasNight` and the
    // headlights belong to the new hour.
    clock->UpdateCelestials();
    wasNight = clock->IsNight();
    if (engine::TruckController* controller = Controller()) controller->lowBeamHeadLightsOn = wasNight;
}

// Returns the position and writes the rotation on each path, because Place passes in a quaternion
// it has not set. It also settles `startCity`, which Place logs and City() returns.
glm::vec3 WorldDrive::SpawnPlace(glm::quat& rotation)
{
    engine::Scene& scene = *gameObject().GetScene();
    startCity = city;
    if (!Custom::ParseCity(city)) {
        Log::Warn("worlddrive: '{}' is not one of the nine cities; starting in {}", city, kDefaultCity);
        startCity = kDefaultCity;
    }
    GameObject* spawn = scene.Find("Areas/SpawnPoints/" + startCity + "/TruckSpawn");
    // A second chance for a scene without the named path: whatever object carries the tag.
    if (!spawn) spawn = scene.FindWithTag("SpawnPoint");
    if (!spawn) {
        Log::Warn("worlddrive: Areas/SpawnPoints/{}/TruckSpawn is missing (no world yet?); starting at the origin",
            startCity);
        // glm's quaternion constructor takes w first, so this is no rotation.
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return glm::vec3(0.0f);
    }
    rotation = spawn->transform().rotation();
    return spawn->transform().position();
}

GameObject* WorldDrive::Place()
{
    engine::Scene& scene = *gameObject().GetScene();
    // Only a successful hitch assigns `placedTrailer` again further down; without one, the later
    // tests depend on the reference reading as null once its object is destroyed.
    if (GameObject* old = placedTrailer.get()) engine::Scene::Destroy(old);
    if (GameObject* old = placedTruck.get()) engine::Scene::Destroy(old);

    glm::quat rotation;
    // The wheels hang below their mounts: a few centimetres up, the truck settles onto them.
    glm::vec3 position = SpawnPlace(rotation) + glm::vec3(0.0f, 0.05f, 0.0f);

    // Only the catalogue's trucks: "Truck/" also holds the shared base and the parts.
    std::string truckName = truck;
    if (!IsCatalogued(Custom::kTruckNames, truckName)) {
        Log::Warn("worlddrive: '{}' is not a truck of the game; driving Truck/{}", truck, kDefaultTruck);
        truckName = kDefaultTruck;
    }
    truckTemplate = "Truck/" + truckName;
    GameObject* root = RigPlacer::Spawn(scene, truckTemplate, position, rotation);
    // The default is tried again only if it was not the name that just failed, since a second
    // attempt would end the same way.
    if (!root && truckName != kDefaultTruck) {
        Log::Warn("worlddrive: {} has no template; driving Truck/{}", truckTemplate, kDefaultTruck);
        truckTemplate = std::string("Truck/") + kDefaultTruck;
        root = RigPlacer::Spawn(scene, truckTemplate, position, rotation);
    }
    if (!root) {
        Log::Warn("worlddrive: no truck templates yet; driving the traffic truck {}", kFallbackTruck);
        truckTemplate = kFallbackTruck;
        // The traffic truck is not built for a driver, so this Spawn also gets MakeDrivable to
        // convert it.
        root = RigPlacer::Spawn(scene, truckTemplate, position, rotation, &RigPlacer::MakeDrivable);
    }
    if (!root) {
        Log::Error("worlddrive: not even {} could be placed; nothing to drive", kFallbackTruck);
        // The earlier rig has already been given up at this point, so a failed call does not bring
        // it back.
        return nullptr;
    }
    // Must be set before ApplyHour below, which reaches the truck's headlights through
    // Controller() and this reference.
    placedTruck = root;

    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
    if (auto* controller = root->Get<engine::TruckController>()) {
        controller->canControl = true;
        controller->AIController = false;
        controller->engineRunning = true;
        controller->fuelInput = 1.0f;
    }

    // Traffic comes with the truck, wherever it drives.
    GameObject* spawnerObject = root->Find("TrafficSpawner");
    // A spawner that comes with the template is used as it is; the object and the component are
    // each added only where missing, so a truck does not get two.
    if (!spawnerObject) spawnerObject = scene.CreateObject("TrafficSpawner", root);
    if (!spawnerObject->Get<engine::TrafficSpawner>()) spawnerObject->Add<engine::TrafficSpawner>();

    if (!trailer.empty()) {
        std::string name = "Trailer/" + trailer;
        bool catalogued = IsCatalogued(Custom::kTrailerNames, trailer);
        // Loaded before anything is spawned, because HitchPlacement needs the trailer's own
        // template to work out where it must stand to meet the truck. Each failure in the chain
        // below leaves the truck to drive alone.
        GameObject* original = catalogued ? engine::Templates::Load(name) : nullptr;
        glm::vec3 at;
        glm::quat turned;
        if (!catalogued) {
            Log::Warn("worlddrive: '{}' is not a trailer of the game; driving without a trailer", trailer);
        } else if (!original) {
            Log::Warn("worlddrive: {} has no template; driving without a trailer", name);
        } else if (!RigPlacer::HitchPlacement(*root, *original, at, turned)) {
            Log::Warn("worlddrive: {} has no Static/ConnectPoint; driving without a trailer", truckTemplate);
        } else if (GameObject* hitched = RigPlacer::Spawn(scene, name, at, turned)) {
            placedTrailer = hitched;
            RigPlacer::Couple(*root, *hitched);
        }
    }

    if (game::VehicleCameraController* driving = DrivingCamera()) {
        driving->SetCamera(&root->transform());
        if (game::CameraMouseOrbit* orbit = driving->mouseOrbit.get()) {
            // Without a trailer this passes null, so the orbit does not go on using one from an
            // earlier Place.
            orbit->SetTrailer(placedTrailer ? &placedTrailer->transform() : nullptr);
            orbit->SnapBehind(driving->transform(), root->transform());
        }
    }
    // OnStart's call came before there was a truck; this one gives the new controller its
    // headlights.
    ApplyHour();
    Log::Info("worlddrive: {} at {}'s truck spawn{}{}", truckTemplate, startCity, placedTrailer ? " with " : "",
        placedTrailer ? "Trailer/" + trailer : std::string());
    return root;
}

// Mode 0 is the cab view. Without a driving camera the answer is false.
bool WorldDrive::CabView() const
{
    const game::VehicleCameraController* driving = DrivingCamera();
    return driving && driving->mode == 0;
}

void WorldDrive::SetCabView(bool on)
{
    game::VehicleCameraController* driving = DrivingCamera();
    // A call that would change nothing returns here and so does not write the preference either.
    if (!driving || CabView() == on) return;
    driving->mode = on ? 0 : 1;
    // With the stores closed the mode still changes, but only for this run.
    if (engine::Stores::IsOpen()) game::Prefs::Camera = driving->mode;
}

void WorldDrive::NextCameraMode()
{
    game::VehicleCameraController* driving = DrivingCamera();
    if (!driving) return;
    driving->NextCameraMode();
    if (engine::Stores::IsOpen()) game::Prefs::Camera = driving->mode;
}

void WorldDrive::OnFrame()
{
    if (engine::Input::GetKeyDown(SDLK_c)) NextCameraMode();
    // Headlights come on at dusk and go off at dawn; in between the L key is the driver's.
    engine::Sky* clock = sky.get();
    engine::TruckController* controller = Controller();
    // `wasNight` moves on only when there is a controller to receive the lights, so a dusk that
    // falls without one is not used up.
    if (clock && controller && clock->IsNight() != wasNight) {
        wasNight = clock->IsNight();
        controller->lowBeamHeadLightsOn = wasNight;
    }
}

} // namespace checks
