#include "platform/traffic/TrafficGoRound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficField.h"
#include "platform/traffic/TrafficGeometry.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficObstacles.h"

namespace engine {

namespace {

using Box = TrafficCar::Box;

constexpr float kGoRoundWait = 3.0f; ///< seconds behind the player's rig before it goes round
constexpr float kGoRoundShift = 3.5f; ///< metres to the left: the other lane
constexpr float kOncomingRoom = 45.0f; ///< metres of the other lane beyond the rig that must be free

} // namespace

bool TrafficGoRound::SideClear(const TrafficCar& car, float shift, float from, float to)
{
    const TrafficField& field = TrafficField::Get();
    const float radius = car.width * 0.5f + 0.5f;
    // What its sensor holds of the rig counts too: a part the boxes do not show is still there.
    std::vector<Box>& sensed = TrafficField::Get().sensed;
    sensed.clear();
    for (const ObjRef<Collider>& known : car.blockers)
        if (const Collider* collider = known.get(); collider && collider->isActiveAndEnabled()) {
            Bounds bounds = collider->bounds();
            sensed.push_back(
                { TrafficGeometry::Flat(bounds.center), { 0.0f, 1.0f }, bounds.extents.z, bounds.extents.x });
        }
    for (float at = from; at <= to; at += 2.0f) {
        glm::vec3 point = car.RoutePoint(at);
        glm::vec3 ahead = car.RoutePoint(at + 1.0f) - point;
        glm::vec2 axis = TrafficGeometry::Unit(TrafficGeometry::Flat(ahead));
        glm::vec2 spot = TrafficGeometry::Flat(point) - glm::vec2(axis.y, -axis.x) * shift;
        for (const Box& box : field.boxes)
            if (TrafficGeometry::Touches(box, spot, radius)) return false;
        for (const Box& box : sensed)
            if (TrafficGeometry::Touches(box, spot, radius)) return false;
        for (const TrafficCar* other : field.cars) {
            if (other == &car) continue; // a vehicle nobody drives stands there all the same
            glm::vec2 d = TrafficGeometry::Flat(other->position) - spot;
            float near = other->RearExtent() + other->length + radius;
            if (glm::dot(d, d) > near * near) continue;
            for (const Box& box : other->boxes)
                if (TrafficGeometry::Touches(box, spot, radius)) return false;
        }
    }
    return true;
}

bool TrafficGoRound::LaneBeside(const TrafficCar& car, float shift, float from, float to)
{
    // Only onto road: every few metres of the way round some other lane runs under it.
    const TrafficLane* own = car.lane.get();
    for (float at = from; at <= to + 0.01f; at += std::max((to - from) / 4.0f, 1.0f)) {
        glm::vec3 point = car.RoutePoint(at);
        glm::vec2 axis = TrafficGeometry::Unit(TrafficGeometry::Flat(car.RoutePoint(at + 1.0f) - point));
        glm::vec3 spot = point + glm::vec3(-axis.y, 0.0f, axis.x) * shift;
        bool onRoad = false;
        for (const TrafficLane* other : TrafficLane::Active()) {
            if (other == own || !other->Path().MayReach(spot, other->width * 0.5f)) continue;
            if (other->Path().DistanceFrom(spot) < other->width * 0.5f) {
                onRoad = true;
                break;
            }
        }
        if (!onRoad) return false;
    }
    return true;
}

void TrafficGoRound::Update(TrafficCar& car, const TrafficObstacles& found)
{
    const TrafficField& field = TrafficField::Get();
    if (car.sideTarget == 0.0f) {
        if (car.playerWait < kGoRoundWait || !std::isfinite(found.nearest)) return;
        // Past the whole rig, with room to pull in again.
        float rig = 0.0f;
        const glm::vec2 heading = TrafficGeometry::Unit(TrafficGeometry::Flat(car.forward));
        for (const Box& box : field.boxes) {
            float beyond
                = glm::dot(box.centre - TrafficGeometry::Flat(car.position), heading) + box.halfLength + box.halfWidth;
            rig = std::max(rig, beyond);
        }
        float front = car.distance + car.FrontExtent();
        float past = std::max(rig - car.FrontExtent(), found.nearest) + car.length + 6.0f;
        if (!LaneBeside(car, kGoRoundShift, front, front + past)) return;
        if (!SideClear(car, kGoRoundShift, car.distance - car.RearExtent(), front + past + kOncomingRoom)) return;
        car.sideTarget = kGoRoundShift;
        car.goRoundUntil = car.odometer + past;
        car.playerWait = 0.0f;
        return;
    }
    if (car.odometer < car.goRoundUntil) return;
    // Back into its lane once its whole length there is clear of the rig.
    if (SideClear(car, 0.0f, car.distance - car.RearExtent(), car.distance + car.FrontExtent() + 6.0f))
        car.sideTarget = 0.0f;
}

void TrafficGoRound::Steer(TrafficCar& car, float dt)
{
    if (car.sideShift == car.sideTarget) return;
    // Across at a pace that looks like steering: more while rolling.
    float step = (0.3f + 0.35f * car.speed) * dt;
    car.sideShift = car.sideTarget > car.sideShift ? std::min(car.sideTarget, car.sideShift + step)
                                                   : std::max(car.sideTarget, car.sideShift - step);
}

} // namespace engine
