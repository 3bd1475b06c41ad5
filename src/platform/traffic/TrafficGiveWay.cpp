#include "platform/traffic/TrafficGiveWay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/traffic/CarFollowing.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficField.h"
#include "platform/traffic/TrafficGeometry.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficLight.h"
#include "platform/traffic/TrafficObstacles.h"
#include "platform/traffic/TrafficWayAhead.h"

namespace engine {

namespace {

using Box = TrafficCar::Box;

constexpr float kPathStep = TrafficWayAhead::kPathStep;
constexpr float kPathMargin = TrafficWayAhead::kPathMargin;
constexpr float kAmberBraking = 3.0f; ///< m/s²: at amber, drivers who would need more go on
constexpr float kRoomSpeed = 3.0f; ///< m/s: a vehicle beyond the junction this fast will make room
constexpr float kTieSeconds = 0.3f; ///< arrivals at a crossing this close go by distance, then by age
constexpr float kPlayerYieldSeconds = 1.0f; ///< a player's rig arriving this much later still goes first
constexpr float kRigsWayAhead = 8.0f; ///< metres ahead of the rig's nose that are its way
/// Seconds by which a vehicle giving way must be ahead of one with priority to go first.
constexpr float kPriorityGapSeconds = 3.0f;

int32_t Priority(const TrafficCar& car)
{
    const TrafficLane* lane = car.lane.get();
    return lane ? lane->priority : 0;
}

bool Usable(const TrafficCar* car) { return car && car->isActiveAndEnabled(); }

} // namespace

void TrafficGiveWay::ScanCrossing(const TrafficCar& car, const TrafficCar& other, const glm::vec2& otherLow,
    const glm::vec2& otherHigh, float bodyGap, TrafficObstacles& found)
{
    const float mine = car.width * 0.5f + kPathMargin;
    const float myTime = 1.0f / std::max(car.speed, 1.0f);
    const float theirs = other.width * 0.5f + kPathMargin;
    const float apart = (mine + theirs) * (mine + theirs);
    const size_t their = other.AIController ? std::min(other.claimed, other.pathPoints.size()) : 0;
    const glm::vec2 wayLow = otherLow - (mine + theirs), wayHigh = otherHigh + (mine + theirs);
    const std::vector<glm::vec2>& points = car.pathPoints;
    for (size_t i = 0; i < points.size(); ++i) {
        float mineAt = static_cast<float>(i) * kPathStep;
        if (mineAt >= bodyGap) break;
        const glm::vec2& at = points[i];
        if (at.x < wayLow.x || at.x > wayHigh.x || at.y < wayLow.y || at.y > wayHigh.y) continue;
        size_t j = 0;
        for (; j < their; ++j) {
            glm::vec2 d = points[i] - other.pathPoints[j];
            if (glm::dot(d, d) < apart) break;
        }
        if (j == their) continue;
        float theirAt = static_cast<float>(j) * kPathStep;
        float myArrival = mineAt * myTime;
        float theirArrival = theirAt / std::max(other.speed, 1.0f);
        bool theyFirst = theirArrival < myArrival - kTieSeconds
            || (std::abs(theirArrival - myArrival) <= kTieSeconds
                && (theirAt < mineAt || (theirAt == mineAt && other.Serial() < car.Serial())));
        // Off a side street onto the main road: it waits for a gap in the main road's traffic,
        // unless it is at the crossing already (stopping there would only block both).
        int32_t myPriority = Priority(car), theirPriority = Priority(other);
        if (myPriority != theirPriority && i > 1)
            theyFirst = myPriority < theirPriority ? theirArrival < myArrival + kPriorityGapSeconds : false;
        float gap = std::max(0.0f, (static_cast<float>(i) - 1.0f) * kPathStep);
        if (theyFirst) {
            found.Add(gap, 0.0f, gap);
        } else if (i > 1 && !RoomBeyond(car, car.distance + car.FrontExtent() + mineAt + mine + theirs, found)) {
            // Its turn, but the queue beyond would leave it standing across their way.
            found.Add(gap, 0.0f, gap);
        }
        break;
    }
}

void TrafficGiveWay::ScanRigHeading(const TrafficCar& car, float bodyGap, TrafficObstacles& found)
{
    const TrafficField& field = TrafficField::Get();
    float rigSpeed = glm::length(field.velocity);
    if (rigSpeed < 1.0f) return;
    // Standing in the rig's way already: waiting for it would hold both; moving on clears it
    // (and never into the rig: each step is cut short of it).
    if (car.InRigsWay(kRigsWayAhead)) return;
    const Box& truck = field.boxes.front();
    glm::vec2 direction = field.velocity / rigSpeed;
    glm::vec2 nose = truck.centre + direction * truck.halfLength;
    const float mine = car.width * 0.5f + kPathMargin;
    const float reach = mine + truck.halfWidth + kPathMargin;
    for (int k = 0; k <= 10; ++k) {
        float seconds = static_cast<float>(k) * 0.25f;
        glm::vec2 there = nose + field.velocity * seconds;
        for (const Box& own : car.boxes)
            if (TrafficGeometry::Touches(own, there, truck.halfWidth + kPathMargin)) return;
        for (size_t i = 0; i < car.pathPoints.size(); ++i) {
            float mineAt = static_cast<float>(i) * kPathStep;
            if (mineAt >= bodyGap) break;
            glm::vec2 d = car.pathPoints[i] - there;
            if (glm::dot(d, d) >= reach * reach) continue;
            if (seconds < mineAt / std::max(car.speed, 1.0f) + kPlayerYieldSeconds) {
                float gap = std::max(0.0f, (static_cast<float>(i) - 1.0f) * kPathStep);
                found.Add(gap, 0.0f, gap);
                found.playerAhead = true;
            }
            return;
        }
    }
}

void TrafficGiveWay::ScanMerge(
    const TrafficCar& car, const TrafficLane& from, const TrafficLane& into, float end, TrafficObstacles& found)
{
    float front = car.distance + car.FrontExtent();
    float mine = end - car.distance; // my centre's way to the merge point
    for (const ObjRef<TrafficLane>& feederRef : into.Feeders()) {
        const TrafficLane* feeder = feederRef.get();
        if (!feeder || feeder == &from || !feeder->isActiveAndEnabled()) continue;
        float feederLength = feeder->Length();
        for (const TrafficLane::Occupant& occupant : feeder->Occupants()) {
            const TrafficCar* other = occupant.car.get();
            // Tails (non-zero offsets) belong to vehicles that are in `into` already.
            if (other == &car || !Usable(other) || occupant.offset != 0.0f || other->NextLane() != &into) continue;
            // One that stands held by something else gives up its turn; its body still counts.
            if (other->speed < 0.5f && other->stillTime > kGiveUpTurn) continue;
            float theirs = feederLength - other->distance;
            // The one nearer the merge goes first and the other falls in behind it; off a side
            // street it waits for the main road's vehicles unless well ahead of them.
            if (feeder->priority != from.priority) {
                float myTime = mine / std::max(car.speed, 1.0f);
                float theirTime = theirs / std::max(other->speed, 1.0f);
                bool theyFirst = feeder->priority > from.priority ? theirTime < myTime + kPriorityGapSeconds
                                                                  : theirTime < myTime - kPriorityGapSeconds;
                if (!theyFirst) continue;
            } else if (theirs > mine || (theirs == mine && other->Serial() > car.Serial())) {
                continue;
            }
            float rear = end - theirs - other->RearExtent();
            float gap = rear - front;
            // Side by side: wait short of where the lanes come together (measured only when it
            // matters: the first look at a pair of lanes walks both).
            if (gap < 0.0f) gap = std::max(end - from.MergeZone(*feeder) - front, 0.0f);
            found.AddVehicle(gap, other->speed, rear);
        }
    }
}

bool TrafficGiveWay::RoomBeyond(const TrafficCar& car, float farSide, const TrafficObstacles& found)
{
    if (!std::isfinite(found.leaderRear)) return true;
    float room = found.leaderRear - farSide;
    return room >= car.FrontExtent() + car.RearExtent() + car.driver.minimumGap || found.leaderSpeed >= kRoomSpeed;
}

bool TrafficGiveWay::MayPass(TrafficCar& car, TrafficLight& light, int32_t stopIndex, float gap, float lineCoordinate,
    const TrafficObstacles& found)
{
    if (stopIndex < 0 || static_cast<size_t>(stopIndex) >= light.stops.size()) return true;
    const TrafficStop& stop = light.stops[static_cast<size_t>(stopIndex)];
    std::vector<TrafficCar::Hold>& holds = car.holds;
    auto held = std::find_if(
        holds.begin(), holds.end(), [&light](const TrafficCar::Hold& hold) { return hold.light.get() == &light; });
    bool holding = held != holds.end();
    bool pass = false;
    switch (light.State(stop.group)) {
    case TrafficSignal::Green:
        pass = light.MayEnter(stop.group)
            && (found.leaderRear < lineCoordinate || RoomBeyond(car, lineCoordinate + stop.junctionLength, found));
        break;
    case TrafficSignal::Amber:
        pass
            = (holding || light.MayEnter(stop.group)) && gap < CarFollowing::StoppingDistance(car.speed, kAmberBraking);
        break;
    case TrafficSignal::Red:
        pass = false;
        break;
    }
    if (!pass) return false;
    if (!holding) {
        holds.push_back({ ObjRef<TrafficLight>(&light) });
        held = holds.end() - 1;
        held->lineOdometer = std::numeric_limits<double>::infinity();
        light.Reserve(car, stop.group);
    }
    double line = car.odometer + gap;
    double exit = line + stop.junctionLength + car.FrontExtent() + car.RearExtent();
    // Of two lines of one junction, the nearer says when it is entered, the farther when it is
    // left; once in, only the way out can grow.
    bool entered = car.odometer >= held->lineOdometer - 0.1;
    if (!entered && (!held->confirmed || line < held->lineOdometer)) held->lineOdometer = line;
    held->exitOdometer = held->confirmed || entered ? std::max(held->exitOdometer, exit) : exit;
    held->confirmed = true;
    return true;
}

void TrafficGiveWay::UpdateHolds(TrafficCar& car)
{
    std::erase_if(car.holds, [&car](const TrafficCar::Hold& hold) {
        TrafficLight* light = hold.light.get();
        if (!light) return true;
        bool entered = car.odometer >= hold.lineOdometer - 0.1;
        bool done = entered ? car.odometer >= hold.exitOdometer : !hold.confirmed;
        if (done) light->Release(car);
        return done;
    });
}

void TrafficGiveWay::ReleaseHolds(TrafficCar& car)
{
    for (const TrafficCar::Hold& hold : car.holds)
        if (TrafficLight* light = hold.light.get()) light->Release(car);
    car.holds.clear();
}

} // namespace engine
