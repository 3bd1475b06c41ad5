#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class TrafficCar;
class TrafficLane;

/// Keeps computer traffic around itself (the game hangs it under the player's truck as
/// "TrafficSpawner"): as many vehicles as `density` gives for the lanes within `spawnRadius`,
/// never more than `maxVehicles`, kept under the scene object "TrafficCarsContainer". Vehicles
/// that drive out of the radius, or wait at a dead end out of the player's way, are moved to a
/// free place on a lane at least `minSpawnDistance` away; those with no place to go are switched
/// off until one is needed. Vehicles are made once and never destroyed. When it starts it tells
/// the physics to leave traffic against traffic alone (the layer "Traffic" with itself): the
/// lanes keep vehicles apart. Their sensors (the layer "TrafficSensor") only look for the
/// player's truck, so they are left out against traffic and the layers of `sensorIgnores`, the
/// world's static geometry.
class TrafficSpawner final : public Component {
public:
    static constexpr const char* kContainerName = "TrafficCarsContainer";
    static constexpr const char* kSensorLayer = "TrafficSensor";

    /// Vehicle templates, picked evenly (name one twice to make it commoner).
    std::vector<std::string> templates { "Traffic/Car", "Traffic/Van", "Traffic/Truck", "Traffic/TruckTrailer" };
    /// Most vehicles one spawner keeps, whatever its scene asks: each one is a driven body.
    static constexpr int32_t kMostVehicles = 200;

    int32_t maxVehicles = 30; ///< the most vehicles around the player at once, up to kMostVehicles
    float density = 30.0f; ///< vehicles per kilometre of lane within the radius
    float spawnRadius = 250.0f; ///< metres around the spawner where traffic drives
    float minSpawnDistance = 70.0f; ///< metres: vehicles never appear nearer than this
    /// Metres: within the player's view vehicles never appear nearer than this (out of view
    /// `minSpawnDistance` holds): nobody should see a car come out of nowhere.
    float minSpawnInView = 150.0f;
    float interval = 0.5f; ///< seconds of game time between passes
    /// Layers the vehicles' sensors never meet: the static world, which no truck is part of, and
    /// the trigger volumes (city zones, job points; a rig's own coupling volumes lie within its
    /// body, which the sensors see).
    std::vector<std::string> sensorIgnores { "Road", "World", "Props", "Buildings", "Tree", "FarPlane", "Trigger" };
    ObjRef<GameObject> container; ///< where the vehicles live; none: "TrafficCarsContainer", made when missing
    int32_t created = 0; ///< vehicles made so far
    int32_t recycled = 0; ///< times a vehicle was moved to a new place
    /// Seconds a vehicle may stand with the player's rig in its way before, out of the player's
    /// view, it is moved elsewhere (in view it goes round when the other lane is clear).
    float playerWaitLimit = 4.0f;
    /// Seconds a vehicle may stand still for any reason before, out of view, it is moved: a
    /// jam that no rule undoes is cleared where nobody sees it.
    float jamLimit = 20.0f;
    /// Seconds after which a vehicle standing just ahead of the player's rig is moved, even in
    /// view: the rig cannot get past it, and it may be waiting on the rig in turn.
    float standAheadLimit = 8.0f;
    /// Seconds after which a vehicle held by the player's rig is moved even in view: long
    /// enough for any light or turn the rig waits at, so it comes only of a ring of waits.
    float playerWaitInView = 16.0f;
    ObjRef<GameObject> viewer; ///< the camera whose view counts; none: the scene's "MainCamera", else the spawner

    /// Whether `point` is in the player's view: within a few metres of the camera, or ahead of
    /// it inside its field of view and not too far.
    bool InView(const glm::vec3& point) const;

    void Reflect(Reflector& r) override;
    void OnStart() override;
    void OnFixedStep() override;

    /// One pass at once: far and stranded vehicles are moved, missing ones placed or made.
    void Pass();
    /// Vehicles the lanes within the radius call for now.
    int32_t TargetCount() const;
    /// Active vehicles within the radius.
    int32_t CountAround() const;
    /// Every vehicle of the container, switched off ones included.
    std::vector<TrafficCar*> Vehicles() const;
    /// The container, found or made on first use; null when the spawner is not in a scene.
    GameObject* Container();

private:
    struct Spot;
    struct NearbyLane {
        TrafficLane* lane;
        float length; ///< metres of it within the radius
    };

    std::vector<NearbyLane> LanesAround(float& total) const;
    int32_t TargetFor(float laneMetres) const;
    bool FindSpot(const TrafficCar& car, const std::vector<NearbyLane>& lanes, float total,
        const std::vector<TrafficCar*>& others, Spot& spot) const;
    TrafficCar* MakeVehicle();

    float timer = 0.0f;
};

} // namespace engine
