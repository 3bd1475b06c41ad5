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
class TruckFollowCamera;
} // namespace engine

namespace checks {

/// The drive check: a truck from its template at a city's truck spawn, on the keyboard with its
/// engine running, a trailer coupled when one is asked for, traffic around it, the chase camera
/// on it and the sky at the chosen hour. C switches between the chase view and the cab view
/// (the truck's "CameraPos/1").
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
    engine::ObjRef<engine::TruckFollowCamera> chaseCamera; ///< none: the scene's first one
    engine::ObjRef<engine::Sky> sky; ///< none: the scene's first one

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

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

    bool CabView() const { return cab; }
    /// Cab view on (true) or the chase view. The cab view needs the truck's "CameraPos/1";
    /// without one the chase view stays (one log line).
    void SetCabView(bool on);

private:
    engine::TruckFollowCamera* FollowCamera() const;
    engine::TruckController* Controller() const;
    void ReadCommandLine();
    glm::vec3 SpawnPlace(glm::quat& rotation);

    engine::ObjRef<engine::GameObject> placedTruck;
    engine::ObjRef<engine::GameObject> placedTrailer;
    std::string truckTemplate;
    std::string startCity;
    bool cab = false;
    bool wasNight = false;
    float chaseNearClip = 0.3f;
};

} // namespace checks
