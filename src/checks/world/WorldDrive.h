#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class Camera;
class Sky;
class TruckController;
} // namespace engine

namespace game {
class VehicleCameraController;
} // namespace game

namespace checks {

/// The drive check: a truck from its template at a city's truck spawn, on the keyboard with its
/// engine running, a trailer coupled when one is asked for, traffic around it, the game's driving
/// camera (game::VehicleCameraController with its game::CameraMouseOrbit) on it and the sky at
/// the chosen hour. C cycles the camera modes as the cab's camera button does: orbit, roadside,
/// cab view (the truck's "CameraPos/1"), orbit again; the mode is stored in Prefs.Camera where
/// saved state is open, so the next run starts in it.
///
/// The command line's --truck, --trailer, --city and --hour (the run's WorldDriveOptions) replace
/// the scene's values. A name the game does not know is logged once and the default used
/// instead: a city that is not one of the nine starts in Vancouver; a truck that is not one of
/// the catalogue's, or has no template, drives "Truck/Renault", and while no truck template
/// exists at all the computer traffic's truck, made drivable; a trailer that is not one of the
/// catalogue's, or has no template, is left off.
class WorldDrive : public engine::Component {
public:
    static constexpr const char* kDefaultTruck = "Renault";
    static constexpr const char* kDefaultCity = "Vancouver";
    static constexpr const char* kFallbackTruck = "Traffic/Truck"; ///< used while no truck template exists

    std::string truck = kDefaultTruck; ///< a truck of the catalogue, the template "Truck/<truck>"
    std::string trailer; ///< a trailer of the catalogue, "Trailer/<trailer>", coupled behind; empty: none
    std::string city = kDefaultCity; ///< one of the nine
    float hour = 10.0f; ///< time of day at the start, 0..24
    /// Whether the truck is placed when the scene starts; a contact sheet arranges its own.
    bool placeOnStart = true;
    engine::ObjRef<game::VehicleCameraController> drivingCamera; ///< none: the scene's first one
    engine::ObjRef<engine::Sky> sky; ///< none: the scene's first one

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    /// Places the truck (and trailer) as the fields say, replacing any placed before, and puts
    /// the chase camera on it. Returns the truck's root object, or null when not even the
    /// fallback truck could be made.
    engine::GameObject* Place();
    /// Puts the sky at `hour` now (and headlights on at night).
    void ApplyHour();

    engine::GameObject* Truck() const { return placedTruck.get(); }
    engine::GameObject* Trailer() const { return placedTrailer.get(); }
    /// The truck template actually used ("Truck/Renault", or the fallback).
    const std::string& TruckTemplate() const { return truckTemplate; }
    /// The city actually started in.
    const std::string& City() const { return startCity; }

    /// Whether the cab view is the camera mode asked for (it runs from the next late step on).
    bool CabView() const;
    /// Cab view on (true) or the orbit view.
    void SetCabView(bool on);
    /// The camera button: the next mode, stored in Prefs.Camera where saved state is open.
    void NextCameraMode();

private:
    game::VehicleCameraController* DrivingCamera() const;
    engine::TruckController* Controller() const;
    void ReadCommandLine();
    glm::vec3 SpawnPlace(glm::quat& rotation);

    engine::ObjRef<engine::GameObject> placedTruck;
    engine::ObjRef<engine::GameObject> placedTrailer;
    std::string truckTemplate;
    std::string startCity;
    bool wasNight = false;
};

} // namespace checks
