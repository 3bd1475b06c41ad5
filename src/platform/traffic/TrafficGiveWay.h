#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class TrafficCar;
class TrafficLane;
class TrafficLight;
class TrafficObstacles;

/// Who goes first: where two ways cross (the first to arrive), where lanes merge (the one
/// nearer the merge), where the player's rig is heading, and whether a vehicle may go into a
/// junction (and so holds it until its tail is out).
class TrafficGiveWay {
public:
    static constexpr float kGiveUpTurn = 1.5f; ///< seconds standing after which a vehicle's turn at a merge lapses

    /// Where `car`'s way crosses `other`'s (whose ground lies from `otherLow` to `otherHigh`)
    /// short of `bodyGap`: it stops before the crossing unless it gets there first.
    static void ScanCrossing(const TrafficCar& car, const TrafficCar& other, const glm::vec2& otherLow,
        const glm::vec2& otherHigh, float bodyGap, TrafficObstacles& found);
    /// Where the player's rig is heading in the next seconds: give way to it unless it would
    /// come through `car` first (then keeping on gets it out of the rig's way).
    static void ScanRigHeading(const TrafficCar& car, float bodyGap, TrafficObstacles& found);
    /// Vehicles of the other lanes that feed `into`, nearer the merge at lane coordinate `end`.
    static void ScanMerge(
        const TrafficCar& car, const TrafficLane& from, const TrafficLane& into, float end, TrafficObstacles& found);
    /// Whether it may go on past the line of `light`'s stop `stopIndex`, `gap` metres ahead at
    /// lane coordinate `lineCoordinate`; if so it holds the junction.
    static bool MayPass(TrafficCar& car, TrafficLight& light, int32_t stopIndex, float gap, float lineCoordinate,
        const TrafficObstacles& found);
    /// Lets go of the junctions whose way it has left (or no longer means to take).
    static void UpdateHolds(TrafficCar& car);
    static void ReleaseHolds(TrafficCar& car);

private:
    /// Whether there is room for it beyond a junction's far side at lane coordinate `farSide`.
    static bool RoomBeyond(const TrafficCar& car, float farSide, const TrafficObstacles& found);
};

} // namespace engine
