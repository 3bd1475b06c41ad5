#include "platform/traffic/TrafficWayAhead.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/spline/Spline.h"
#include "platform/traffic/TrafficField.h"
#include "platform/traffic/TrafficGeometry.h"
#include "platform/traffic/TrafficGiveWay.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficObstacles.h"

namespace engine {

namespace {

using Box = TrafficCar::Box;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kSweepReach = 12.0f; ///< metres ahead over which a trailer's swing is looked at
/// Metres more than its way's margin kept from the rig: a wide load passes a truck coming the
/// other way in the next lane, as a driver would let it.
constexpr float kRigMargin = 0.1f;
constexpr float kStandingSpeed = 1.0f; ///< m/s: a vehicle ahead this slow stands for what it means to those behind
constexpr float kJunctionReach = 30.0f; ///< metres from a lane's end within which other lanes may cross it
constexpr float kCrossSlack = 0.3f; ///< metres two lanes' ground may touch without crossing
constexpr float kRigLaneAhead = 10.0f; ///< metres ahead of a standing rig's nose a trailer keeps out of
constexpr float kRigLaneSeconds = 2.0f; ///< and this many seconds of the rig's way more
constexpr float kRigLaneMost = 20.0f; ///< metres ahead of the nose at most
constexpr float kAcrossCosine = 0.8f; ///< a part of the rig this far off its way lies across it
constexpr float kRigTurnRoom = 2.0f; ///< metres kept from a rig across its way

} // namespace

void TrafficWayAhead::Sample(TrafficCar& car)
{
    float front = car.distance + car.FrontExtent();
    float reach = std::clamp(10.0f + car.speed * 2.5f, 12.0f, 45.0f);
    size_t count = static_cast<size_t>(reach / kPathStep) + 1;
    std::vector<glm::vec2>& points = car.pathPoints;
    std::vector<glm::vec2>& axes = car.pathAxes;
    points.resize(count);
    axes.resize(count);
    for (size_t i = 0; i < count; ++i)
        points[i] = TrafficGeometry::Flat(car.RoutePoint(front + static_cast<float>(i) * kPathStep));
    for (size_t i = 0; i < count; ++i) {
        glm::vec2 along = i + 1 < count ? points[i + 1] - points[i] : points[i] - points[i - 1];
        axes[i] = TrafficGeometry::Unit(along);
    }
    if (car.sideShift != 0.0f || car.sideTarget != 0.0f) {
        // Where it will be: from the shift it has now towards the one it is heading for.
        for (size_t i = 0; i < count; ++i) {
            float t = std::min(1.0f, static_cast<float>(i) * kPathStep / 10.0f);
            float shift = car.sideShift + (car.sideTarget - car.sideShift) * t;
            points[i] += glm::vec2(axes[i].y, -axes[i].x) * -shift;
        }
    }
    car.claimed = count;
    car.pathLow = glm::vec2(std::numeric_limits<float>::max());
    car.pathHigh = -car.pathLow;
    for (const glm::vec2& point : points) {
        car.pathLow = glm::min(car.pathLow, point);
        car.pathHigh = glm::max(car.pathHigh, point);
    }
    for (const Box& box : car.boxes)
        TrafficGeometry::Grow(car.pathLow, car.pathHigh, box);
}

glm::vec2 TrafficWayAhead::PathPointAt(const TrafficCar& car, float metres)
{
    float index = std::max(metres, 0.0f) / kPathStep;
    size_t i = std::min(static_cast<size_t>(index), car.pathPoints.size() - 1);
    return car.pathPoints[i] + car.pathAxes[i] * ((index - static_cast<float>(i)) * kPathStep);
}

Box TrafficWayAhead::SweptBox(const TrafficCar& car, float from, float to)
{
    glm::vec2 a = PathPointAt(car, from), b = PathPointAt(car, to);
    size_t i = std::min(static_cast<size_t>(std::max(from, 0.0f) / kPathStep), car.pathPoints.size() - 1);
    glm::vec2 axis = glm::distance(a, b) > 1e-3f ? TrafficGeometry::Unit(b - a) : car.pathAxes[i];
    return { (a + b) * 0.5f, axis, std::max(glm::distance(a, b) * 0.5f, 0.01f), car.width * 0.5f + kPathMargin };
}

Box TrafficWayAhead::PathBox(const TrafficCar& car, size_t i)
{
    return { car.pathPoints[i], car.pathAxes[i], kPathStep * 0.5f, car.width * 0.5f + kPathMargin };
}

void TrafficWayAhead::BoxesAt(const TrafficCar& car, float coordinate, float shift, std::vector<Box>& out)
{
    out.clear();
    float half = car.wheelbase * 0.5f;
    glm::vec3 frontAxle = car.RoutePoint(coordinate + half);
    glm::vec3 rearAxle = car.RoutePoint(coordinate - half);
    glm::vec3 along = frontAxle - rearAxle;
    glm::vec3 middle = (frontAxle + rearAxle) * 0.5f;
    glm::vec2 axis = TrafficGeometry::Unit(TrafficGeometry::Flat(along));
    glm::vec2 left(-axis.y, axis.x);
    glm::vec2 centre = TrafficGeometry::Flat(middle) + left * shift;
    out.push_back({ centre, axis, car.length * 0.5f, car.width * 0.5f });
    if (car.trailer) {
        glm::vec2 kingpin = centre - axis * car.hitchOffset;
        glm::vec2 axles
            = TrafficGeometry::Flat(car.RoutePoint(coordinate - car.hitchOffset - car.trailerWheelbase)) + left * shift;
        glm::vec2 heading = TrafficGeometry::Unit(kingpin - axles);
        out.push_back(
            { kingpin - heading * (car.trailerLength * 0.5f), heading, car.trailerLength * 0.5f, car.width * 0.5f });
    }
}

void TrafficWayAhead::ScanTraffic(const TrafficCar& car, TrafficObstacles& found)
{
    const TrafficField& field = TrafficField::Get();
    if (car.pathPoints.empty()) return;
    const float mine = car.width * 0.5f + kPathMargin;
    const glm::vec2 low = car.pathLow - 2.0f;
    const glm::vec2 high = car.pathHigh + 2.0f;
    const glm::vec2 heading = TrafficGeometry::Unit(TrafficGeometry::Flat(car.forward));
    for (uint32_t slot : TrafficField::Get().Near(low, high)) {
        const TrafficCar* other = field.cars[slot];
        if (other == &car || other->boxes.empty()) continue;
        glm::vec2 otherLow = other->pathLow, otherHigh = other->pathHigh;
        if (other->pathPoints.empty()) {
            otherLow = glm::vec2(std::numeric_limits<float>::max());
            otherHigh = -otherLow;
            for (const Box& box : other->boxes)
                TrafficGeometry::Grow(otherLow, otherHigh, box);
        }
        if (otherHigh.x < low.x || otherLow.x > high.x || otherHigh.y < low.y || otherLow.y > high.y) continue;
        // Its body on my way: stop short of it, whatever the rule.
        glm::vec2 bodyLow(std::numeric_limits<float>::max()), bodyHigh(-std::numeric_limits<float>::max());
        for (const Box& box : other->boxes)
            TrafficGeometry::Grow(bodyLow, bodyHigh, box);
        const float probeReach = kPathStep * 0.5f + mine;
        bodyLow -= probeReach;
        bodyHigh += probeReach;
        const std::vector<glm::vec2>& points = car.pathPoints;
        size_t hit = points.size();
        for (size_t i = 0; i < points.size() && hit == points.size(); ++i) {
            const glm::vec2& at = points[i];
            if (at.x < bodyLow.x || at.x > bodyHigh.x || at.y < bodyLow.y || at.y > bodyHigh.y) continue;
            Box probe = PathBox(car, i);
            for (const Box& box : other->boxes)
                if (TrafficGeometry::Overlap(probe, box)) {
                    hit = i;
                    break;
                }
        }
        float bodyGap = kInfinity;
        if (hit < points.size()) {
            // Where exactly in that point's stretch the front meets it, so that a queue stands
            // at its own gap: the stretch the front sweeps from the last clear point on grows
            // until it touches.
            float low = std::max(0.0f, (static_cast<float>(hit) - 0.5f) * kPathStep);
            float high = (static_cast<float>(hit) + 0.5f) * kPathStep;
            const float clearFrom = low;
            auto sweptTouches = [&](float to) {
                Box swept = SweptBox(car, clearFrom, to);
                for (const Box& box : other->boxes)
                    if (TrafficGeometry::Overlap(swept, box)) return true;
                return false;
            };
            // A chord across a bend may miss what the point's own box found: then the near end.
            if (!sweptTouches(high)) high = low;
            for (int halving = 0; halving < 8 && high > low; ++halving) {
                float middle = (low + high) * 0.5f;
                (sweptTouches(middle) ? high : low) = middle;
            }
            bodyGap = low;
            float along
                = std::max(0.0f, glm::dot(TrafficGeometry::Unit(TrafficGeometry::Flat(other->forward)), heading))
                * other->speed;
            found.AddVehicle(bodyGap, along, car.distance + car.FrontExtent() + bodyGap);
        }
        TrafficGiveWay::ScanCrossing(car, *other, otherLow, otherHigh, bodyGap, found);
    }
}

void TrafficWayAhead::ScanTrailerSweep(const TrafficCar& car, TrafficObstacles& found)
{
    // A trailer cuts inside its truck's way on a bend: where it will be over the next metres
    // must be free too, or the truck stops short before it swings into someone.
    if (!car.trailer || car.boxes.size() < 2) return;
    const TrafficField& field = TrafficField::Get();
    std::vector<Box>& future = TrafficField::Get().sweep;
    const float reach = std::min(kSweepReach, found.nearest);
    const std::vector<uint32_t>& near = TrafficField::Get().Near(car.pathLow - kSweepReach, car.pathHigh + kSweepReach);
    // The rig's lane from its tail to a little ahead of its nose, as wide as its widest part: a
    // trailer that swings into it would stand where the rig's own trailer has yet to pass.
    bool corridorKnown = false;
    Box corridor {};
    if (!field.boxes.empty()) {
        const Box& truck = field.boxes.front();
        float widest = 0.0f, behind = truck.halfLength;
        for (const Box& part : field.boxes) {
            widest = std::max(widest, part.halfWidth);
            behind = std::max(behind, glm::dot(truck.centre - part.centre, truck.axis) + part.halfLength);
        }
        float reachAhead = std::min(kRigLaneAhead + glm::length(field.velocity) * kRigLaneSeconds, kRigLaneMost);
        float from = -behind, to = truck.halfLength + reachAhead;
        corridor = { truck.centre + truck.axis * ((from + to) * 0.5f), truck.axis, (to - from) * 0.5f,
            widest + kPathMargin };
        corridorKnown = !TrafficGeometry::Overlap(car.boxes.back(), corridor);
    }
    for (float ahead = kPathStep; ahead <= reach; ahead += kPathStep) {
        BoxesAt(car, car.distance + ahead, car.sideShift, future);
        const Box& swung = future.back();
        bool hit = false;
        for (uint32_t slot : near) {
            const TrafficCar* other = field.cars[slot];
            if (other == &car || other->boxes.empty()) continue;
            glm::vec2 d = TrafficGeometry::Flat(other->position) - swung.centre;
            float near = swung.halfLength + other->length + other->RearExtent() + 2.0f;
            if (glm::dot(d, d) > near * near) continue;
            for (const Box& box : other->boxes)
                // One it already touches does not hold it: moving on is how they part.
                if (TrafficGeometry::Overlap(swung, box) && !TrafficGeometry::Overlap(car.boxes.back(), box))
                    hit = true;
            if (hit) break;
        }
        for (const Box& box : field.ahead)
            if (TrafficGeometry::Overlap(swung, box, kPathMargin) && !TrafficGeometry::Overlap(car.boxes.back(), box))
                hit = true;
        if (!hit && corridorKnown && TrafficGeometry::Overlap(swung, corridor)) {
            hit = true;
            found.playerAhead = true;
        }
        if (hit) {
            float gap = std::max(0.0f, ahead - kPathStep);
            found.Add(gap + car.driver.minimumGap * 0.5f, 0.0f, gap);
            return;
        }
    }
}

void TrafficWayAhead::ScanPlayerBoxes(const TrafficCar& car, TrafficObstacles& found)
{
    TrafficField& field = TrafficField::Get();
    field.Update(car.player.get());
    if (field.boxes.empty() || car.pathPoints.empty()) return;
    const glm::vec2 low = car.pathLow - 30.0f;
    const glm::vec2 high = car.pathHigh + 30.0f;
    if (field.high.x < low.x || field.low.x > high.x || field.high.y < low.y || field.low.y > high.y) return;
    const glm::vec2 heading = TrafficGeometry::Unit(TrafficGeometry::Flat(car.forward));
    // The rig itself on my way.
    float bodyGap = kInfinity;
    bool across = false; ///< the part of the rig met lies across its way
    for (size_t i = 0; i < car.pathPoints.size() && !std::isfinite(bodyGap); ++i) {
        Box probe = PathBox(car, i);
        for (const Box& box : field.ahead)
            if (TrafficGeometry::Overlap(probe, box, kRigMargin)) {
                bodyGap = std::max(0.0f, (static_cast<float>(i) - 0.5f) * kPathStep);
                across = std::abs(glm::dot(box.axis, car.pathAxes[i])) < kAcrossCosine;
                break;
            }
    }
    if (std::isfinite(bodyGap)) {
        float along = std::max(0.0f, glm::dot(field.velocity, heading));
        // A rig turning across its way sweeps wider than the ground it holds now: its cab and
        // trailer cut the corner. Stopping for it, it stands back.
        float keep = across ? kRigTurnRoom : 0.1f;
        found.Add(std::max(0.0f, bodyGap - (keep - 0.1f)), along, bodyGap - keep);
        found.playerAhead = true;
    }
    TrafficGiveWay::ScanRigHeading(car, bodyGap, found);
}

void TrafficWayAhead::KeepCrossingsClear(const TrafficCar& car, TrafficObstacles& found)
{
    // What it stops for stands (a vehicle, a line, a crossing it gives way at, the rig): it
    // waits short of any lane it would stand across, where it would hold that lane's traffic,
    // which may be what it waits for in turn.
    if (!std::isfinite(found.nearest) || found.nearest <= kPathStep * 2.0f) return;
    if (found.nearestSpeed >= kStandingSpeed) return;
    // Lanes cross only about their ends: far from both, on the open road, nothing to look at.
    const TrafficLane* lane = car.lane.get();
    if (lane && !lane->Loops()) {
        float toEnd = lane->Length() - (car.distance + car.FrontExtent());
        float fromStart = car.distance - car.RearExtent();
        if (toEnd > found.nearest + kJunctionReach && fromStart > kJunctionReach) return;
    }
    float shortOf = ShortOfCrossLanes(car, found.nearest);
    if (shortOf < found.nearest) found.Add(shortOf, 0.0f, shortOf);
}

const std::vector<const TrafficLane*>& TrafficWayAhead::CrossLanes(const TrafficCar& car)
{
    // Its own lanes: where it is, where it goes, where its tail still is.
    auto own = [&car](const TrafficLane* lane) {
        if (lane == car.lane.get()) return true;
        for (const ObjRef<TrafficLane>& planned : car.route)
            if (planned.get() == lane) return true;
        for (const TrafficCar::Tail& tail : car.tails)
            if (tail.lane.get() == lane) return true;
        return false;
    };
    // The lanes it may stand across are those of its own streets: the lanes beside its own
    // under the same parent (a city's streets, a road's lanes).
    std::vector<const TrafficLane*>& others = TrafficField::Get().crossLanes;
    others.clear();
    auto addSiblings = [&](const TrafficLane* lane) {
        const GameObject* parent = lane ? lane->gameObject().Parent() : nullptr;
        if (!parent) return;
        for (size_t k = 0; k < parent->ChildCount(); ++k) {
            const TrafficLane* sibling = parent->Child(k)->Get<TrafficLane>();
            if (!sibling || !sibling->isActiveAndEnabled() || own(sibling)) continue;
            // Lanes of one road run side by side and never cross.
            if (sibling->road && sibling->road.get() == lane->road.get()) continue;
            if (std::find(others.begin(), others.end(), sibling) == others.end()) others.push_back(sibling);
        }
    };
    addSiblings(car.lane.get());
    for (const ObjRef<TrafficLane>& planned : car.route)
        addSiblings(planned.get());
    return others;
}

float TrafficWayAhead::ShortOfCrossLanes(const TrafficCar& car, float stopGap)
{
    const size_t count = car.pathPoints.size();
    if (count < 3) return stopGap;
    const std::vector<const TrafficLane*>& others = CrossLanes(car);
    if (others.empty()) return stopGap;
    // Standing with its front at `stopGap` its body covers the way back to there.
    float bodyFrom = stopGap - (car.FrontExtent() + car.RearExtent());
    size_t runStart = count; ///< first point of the stretch across other lanes it is in
    for (size_t i = 0; i < count; ++i) {
        float at = static_cast<float>(i) * kPathStep;
        if (at > stopGap) break;
        glm::vec3 point(car.pathPoints[i].x, car.position.y, car.pathPoints[i].y);
        bool across = false;
        for (const TrafficLane* other : others) {
            float reach = (other->width + car.width) * 0.5f - kCrossSlack;
            if (!other->Path().MayReach(point, reach)) continue;
            if (other->Path().DistanceFrom(point) < reach) {
                across = true;
                break;
            }
        }
        if (!across) {
            runStart = count;
            continue;
        }
        if (runStart == count) runStart = i;
        if (at < bodyFrom) continue; // its tail would be past it
        if (runStart < 2) return stopGap; // in it already: stopping short is too late
        return std::max(0.0f, (static_cast<float>(runStart) - 1.0f) * kPathStep);
    }
    return stopGap;
}

float TrafficWayAhead::RoomToMove(const TrafficCar& car, float metres)
{
    const TrafficField& field = TrafficField::Get();
    std::vector<Box>& trial = TrafficField::Get().scratch;
    float reach = car.length + car.RearExtent() + metres + 2.0f;
    // How deep the boxes of one overlap the other's, grown by a margin (<= 0: apart).
    auto depth = [](const std::vector<Box>& mine, const std::vector<Box>& theirs) {
        float deepest = -kInfinity;
        for (const Box& a : mine)
            for (const Box& b : theirs)
                deepest = std::max(deepest, TrafficGeometry::OverlapDepth(a, b, 0.05f));
        return deepest;
    };
    float tried = metres;
    // Its own ground holds its body; a step of under a metre stays within a little more.
    const std::vector<uint32_t>& near
        = TrafficField::Get().Near(car.pathLow - (metres + 1.0f), car.pathHigh + (metres + 1.0f));
    for (int attempt = 0; attempt < 4; ++attempt) {
        float shift = car.sideShift; // the shift moves after the step; its own room is looked at by the way round
        BoxesAt(car, car.distance + tried, shift, trial);
        bool blocked = false;
        for (uint32_t slot : near) {
            const TrafficCar* other = field.cars[slot];
            if (other == &car || other->boxes.empty()) continue;
            glm::vec2 d = TrafficGeometry::Flat(other->position) - TrafficGeometry::Flat(car.position);
            float near = reach + other->length + other->RearExtent();
            if (glm::dot(d, d) > near * near) continue;
            // Already that close (placed so, or it came into me): a step that goes no deeper
            // is allowed, so that it can get out again.
            float now = depth(car.boxes, other->boxes);
            float then = depth(trial, other->boxes);
            if (then > 0.0f && then > now + 1e-4f) {
                blocked = true;
                break;
            }
        }
        // The rig where it will be by the time it has moved too; once in that ground already
        // (the rig came at it), only never into the rig itself.
        if (!blocked && !field.boxes.empty()) {
            float now = depth(car.boxes, field.boxes);
            if (now > 0.0f) {
                blocked = depth(trial, field.boxes) > now + 1e-4f;
            } else {
                const std::vector<Box>& rig = depth(car.boxes, field.ahead) > 0.0f ? field.boxes : field.ahead;
                blocked = depth(trial, rig) > 0.0f;
            }
        }
        if (!blocked) return tried;
        tried *= 0.5f;
    }
    return 0.0f;
}

} // namespace engine
