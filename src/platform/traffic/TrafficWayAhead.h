#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/traffic/TrafficCar.h"

namespace engine {

class TrafficObstacles;

/// The ground a vehicle means to cover: its front's way ahead sampled in points, and the checks
/// of that way and of its next step against the bodies of the other vehicles and the player's rig.
class TrafficWayAhead {
public:
    static constexpr float kPathStep = 1.5f; ///< metres between the points of a vehicle's way ahead
    static constexpr float kPathMargin = 0.2f; ///< metres kept beside a body when ways cross

    /// Samples `car`'s way ahead (with its shift to the side) and the rectangle round it.
    static void Sample(TrafficCar& car);
    /// The ground a probe at point `i` of the way covers, as wide as the vehicle and a margin.
    static TrafficCar::Box PathBox(const TrafficCar& car, size_t i);
    /// The boxes of body and trailer with its centre at lane `coordinate`, `shift` metres left.
    static void BoxesAt(const TrafficCar& car, float coordinate, float shift, std::vector<TrafficCar::Box>& out);
    /// Other vehicles' bodies on its way, and where ways cross, who goes first.
    static void ScanTraffic(const TrafficCar& car, TrafficObstacles& found);
    /// The ground its trailer swings through on a bend over the next metres.
    static void ScanTrailerSweep(const TrafficCar& car, TrafficObstacles& found);
    /// The player's rig on its way, or heading across it.
    static void ScanPlayerBoxes(const TrafficCar& car, TrafficObstacles& found);
    /// Where what it stops for stands, it waits short of the lanes of its streets it would
    /// otherwise stand across: the way into a junction is taken only when it can be left.
    static void KeepCrossingsClear(const TrafficCar& car, TrafficObstacles& found);
    /// How much of a step of `metres` it may take without its body or trailer going (deeper)
    /// into another vehicle or the player's rig.
    static float RoomToMove(const TrafficCar& car, float metres);

private:
    /// Metres ahead of its front short of which it stops so as not to stand across another
    /// lane (a crossing or a merge) when what it waits for stands `stopGap` metres on: the
    /// way into a junction is taken only when it can be left. `stopGap` when it need not.
    static float ShortOfCrossLanes(const TrafficCar& car, float stopGap);
    /// The lanes of its streets other than its own (kept in the field while it looks).
    static const std::vector<const TrafficLane*>& CrossLanes(const TrafficCar& car);
    /// The point of its way `metres` ahead of its front.
    static glm::vec2 PathPointAt(const TrafficCar& car, float metres);
    /// The ground its front sweeps from `from` to `to` metres ahead, as wide as its way.
    static TrafficCar::Box SweptBox(const TrafficCar& car, float from, float to);
};

} // namespace engine
