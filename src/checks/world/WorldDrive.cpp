#include "checks/world/WorldDrive.h"

#include <algorithm>
#include <span>
#include <string_view>

#include <SDL2/SDL_keycode.h>

#include "checks/world/RigPlacer.h"
#include "checks/world/WorldDriveOptions.h"
#include "data/Custom.h"
#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/sky/Sky.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckFollowCamera.h"
#include "platform/vehicle/VehicleSettings.h"

namespace checks {

using engine::GameObject;
using engine::Log;
using game::Custom;

REGISTER_COMPONENT(WorldDrive)

namespace {

bool IsCatalogued(std::span<const std::string_view> names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

void WorldDrive::Reflect(engine::Reflector& r)
{
    r.Field("truck", truck);
    r.Field("trailer", trailer);
    r.Field("city", city);
    r.Field("hour", hour);
    r.Field("placeOnStart", placeOnStart);
    r.Field("chaseCamera", chaseCamera);
    r.Field("sky", sky);
}

void WorldDrive::OnCreate() { ReadCommandLine(); }

void WorldDrive::ReadCommandLine()
{
    const WorldDriveOptions& options = engine::Context::Current().Get<WorldDriveOptions>();
    if (!options.truck.empty()) truck = options.truck;
    if (!options.trailer.empty()) trailer = options.trailer;
    if (!options.city.empty()) city = options.city;
    if (options.hour) hour = *options.hour;
    if (!options.sheet.empty()) placeOnStart = false;
}

void WorldDrive::OnStart()
{
    ApplyHour();
    if (placeOnStart) Place();
}

engine::TruckFollowCamera* WorldDrive::FollowCamera() const
{
    if (auto* own = chaseCamera.get()) return own;
    return gameObject().GetScene()->FindOfType<engine::TruckFollowCamera>(true);
}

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
    clock->UpdateCelestials();
    wasNight = clock->IsNight();
    if (engine::TruckController* controller = Controller()) controller->lowBeamHeadLightsOn = wasNight;
}

glm::vec3 WorldDrive::SpawnPlace(glm::quat& rotation)
{
    engine::Scene& scene = *gameObject().GetScene();
    startCity = city;
    if (!Custom::ParseCity(city)) {
        Log::Warn("worlddrive: '{}' is not one of the nine cities; starting in {}", city, kDefaultCity);
        startCity = kDefaultCity;
    }
    GameObject* spawn = scene.Find("Areas/SpawnPoints/" + startCity + "/TruckSpawn");
    if (!spawn) spawn = scene.FindWithTag("SpawnPoint");
    if (!spawn) {
        Log::Warn("worlddrive: Areas/SpawnPoints/{}/TruckSpawn is missing (no world yet?); starting at the origin",
            startCity);
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return glm::vec3(0.0f);
    }
    rotation = spawn->transform().rotation();
    return spawn->transform().position();
}

GameObject* WorldDrive::Place()
{
    engine::Scene& scene = *gameObject().GetScene();
    SetCabView(false);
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
    if (!root && truckName != kDefaultTruck) {
        Log::Warn("worlddrive: {} has no template; driving Truck/{}", truckTemplate, kDefaultTruck);
        truckTemplate = std::string("Truck/") + kDefaultTruck;
        root = RigPlacer::Spawn(scene, truckTemplate, position, rotation);
    }
    if (!root) {
        Log::Warn("worlddrive: no truck templates yet; driving the traffic truck {}", kFallbackTruck);
        truckTemplate = kFallbackTruck;
        root = RigPlacer::Spawn(scene, truckTemplate, position, rotation, &RigPlacer::MakeDrivable);
    }
    if (!root) {
        Log::Error("worlddrive: not even {} could be placed; nothing to drive", kFallbackTruck);
        return nullptr;
    }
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
    if (!spawnerObject) spawnerObject = scene.CreateObject("TrafficSpawner", root);
    if (!spawnerObject->Get<engine::TrafficSpawner>()) spawnerObject->Add<engine::TrafficSpawner>();

    if (!trailer.empty()) {
        std::string name = "Trailer/" + trailer;
        bool catalogued = IsCatalogued(Custom::kTrailerNames, trailer);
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

    if (engine::TruckFollowCamera* follow = FollowCamera()) {
        follow->target = &root->transform();
        // Far enough back to see a trailer, close enough to feel the speed.
        follow->offset = placedTrailer ? glm::vec3(0.0f, 8.0f, -26.0f) : glm::vec3(0.0f, 5.5f, -16.0f);
        follow->lookHeight = 2.5f;
        glm::vec3 behind = root->transform().TransformPoint(follow->offset);
        follow->transform().SetPosition(behind);
        follow->transform().LookAt(root->transform().position() + glm::vec3(0.0f, follow->lookHeight, 0.0f));
    }
    ApplyHour();
    Log::Info("worlddrive: {} at {}'s truck spawn{}{}", truckTemplate, startCity, placedTrailer ? " with " : "",
        placedTrailer ? "Trailer/" + trailer : std::string());
    return root;
}

void WorldDrive::SetCabView(bool on)
{
    engine::TruckFollowCamera* follow = FollowCamera();
    GameObject* root = placedTruck.get();
    if (on && (!root || !root->Find("CameraPos/1"))) {
        if (root) Log::Info("worlddrive: {} has no CameraPos/1; staying in the chase view", truckTemplate);
        on = false;
    }
    if (on == cab) return;
    cab = on;
    if (follow) {
        follow->SetEnabled(!on);
        if (auto* camera = follow->Get<engine::Camera>()) {
            if (on) chaseNearClip = camera->nearClipPlane;
            camera->nearClipPlane = on ? 0.05f : chaseNearClip;
        }
    }
    if (engine::TruckController* controller = Controller()) controller->isInterior = on;
}

void WorldDrive::OnFrame()
{
    if (engine::Input::GetKeyDown(SDLK_c)) SetCabView(!cab);
    // Headlights come on at dusk and go off at dawn; in between the L key is the driver's.
    engine::Sky* clock = sky.get();
    engine::TruckController* controller = Controller();
    if (clock && controller && clock->IsNight() != wasNight) {
        wasNight = clock->IsNight();
        controller->lowBeamHeadLightsOn = wasNight;
    }
}

void WorldDrive::OnLateFrame()
{
    if (!cab) return;
    GameObject* root = placedTruck.get();
    GameObject* seat = root ? root->Find("CameraPos/1") : nullptr;
    engine::TruckFollowCamera* follow = FollowCamera();
    if (!seat || !follow) {
        SetCabView(false);
        return;
    }
    follow->transform().SetPositionAndRotation(seat->transform().position(), seat->transform().rotation());
}

} // namespace checks
