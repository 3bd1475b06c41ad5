#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/traffic/LanePath.h"

namespace engine {

class Spline;
class TrafficCar;
class TrafficLight;

/// One lane of the road network, taken from a road spline: the spline's centre line moved
/// `offset` metres to the right of the direction of travel. At its end a vehicle goes on to one
/// of the `next` lanes; a lane of a closed road with no `next` goes round for ever; any other
/// lane with no `next` is a dead end, where vehicles stop and wait to be recycled.
///
/// The lane knows who is on it (vehicles register themselves, with their tails) and where the
/// stop lines of traffic lights cross it. `next` is read when lanes become active; a change at
/// run time counts once a lane of the network is activated or deactivated.
class TrafficLane final : public Component {
public:
    /// A vehicle on the lane: its coordinate here is its own distance plus `offset` (non-zero
    /// for the tail of a vehicle that has gone on to a later lane).
    struct Occupant {
        ObjRef<TrafficCar> car;
        float offset = 0.0f;
    };
    /// A stop line of `light` (its stop number `index`) at `distance` metres along the lane.
    struct Stop {
        ObjRef<TrafficLight> light;
        int32_t index = 0;
        float distance = 0.0f;
    };

    ObjRef<Spline> road; ///< the road's centre line; none: the Spline on this object
    float offset = 1.75f; ///< metres from the road's centre line to the lane's, towards the right
    bool reverse = false; ///< the lane runs from the spline's end to its start
    float speedLimit = 50.0f; ///< km/h
    float width = 3.5f; ///< metres
    /// Where ways cross or merge without lights, vehicles on a lane of lower priority give way
    /// to those on one of higher (a main road's lanes over a side street's).
    int32_t priority = 0;
    std::vector<ObjRef<TrafficLane>> next; ///< lanes a vehicle may take at the end

    void Reflect(Reflector& r) override;
    void OnActivate() override;
    void OnDeactivate() override;
    ~TrafficLane() override;

    /// The lane's centre line in world space, rebuilt when the road's shape or placement changed
    /// (looked at once a frame).
    const LanePath& Path() const;
    float Length() const { return Path().Length(); }
    /// Vehicles go round: the road is closed and the lane has no `next`.
    bool Loops() const;
    /// The speed limit in m/s.
    float SpeedLimitMetres() const { return speedLimit / 3.6f; }
    /// The active lanes whose `next` names this lane.
    const std::vector<ObjRef<TrafficLane>>& Feeders() const;
    /// The active lanes of `next`.
    std::vector<TrafficLane*> NextLanes() const;
    /// Metres before this lane's end from which it runs closer to `other` than half their widths
    /// together: where two vehicles making for the same next lane would touch (at most 60).
    float MergeZone(const TrafficLane& other) const;

    const std::vector<Occupant>& Occupants() const { return occupants; }
    /// Adds `car` with `offset`, or moves its entry to that offset.
    void SetOccupant(TrafficCar& car, float offset);
    void RemoveOccupant(const TrafficCar& car);

    /// Stop lines along the lane, nearest the start first.
    const std::vector<Stop>& Stops() const;
    void AddStop(TrafficLight& light, int32_t index);
    void RemoveStops(const TrafficLight& light);

    /// Every active, enabled lane of the live scenes.
    static const std::vector<TrafficLane*>& Active();

private:
    Spline* Road() const;
    void Refresh() const;
    void PlaceStops() const;

    mutable LanePath path;
    mutable uint64_t builtRevision = 0;
    mutable glm::mat4 builtMatrix { 0.0f };
    mutable float builtOffset = 0.0f;
    mutable bool builtReverse = false;
    mutable bool built = false;
    mutable int64_t checkedFrame = -1;
    mutable std::vector<ObjRef<TrafficLane>> feeders;
    mutable uint64_t feedersNetwork = 0;
    mutable std::vector<std::pair<ObjectId, float>> mergeZones;
    mutable uint64_t mergeZonesNetwork = 0;
    mutable std::vector<Stop> stops;
    mutable bool stopsPlaced = false;
    std::vector<Occupant> occupants;
    int listSlot = -1;
};

} // namespace engine
