/*
 * Turns a route's splines into one sampled polyline and drives a truck along it through its
 * throttle, brake and steering inputs. Follow orders and samples the segments, and FollowPath
 * stores the points with their running distance `along`, on which every lookup by distance rests.
 * Each OnInput runs Track first, because steering, PlanSpeed and Arrived all read the `travelled`
 * it sets. Speeds are m/s in the calculations, but km/h in the controller and in the fields named
 * Kmh. OnDeactivate hands the truck back.
 */
#include "checks/world/RouteFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "driving/RouteGuidance.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/spline/Spline.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"

namespace checks {

REGISTER_COMPONENT(RouteFollower)

namespace {

constexpr float kArrivedMetres = 4.0f; ///< this close to the end counts as there
constexpr float kTrackBack = 10.0f; ///< metres behind the last place searched for the truck
constexpr float kTrackAhead = 80.0f; ///< ... and ahead of it
constexpr float kLostMetres = 30.0f; ///< farther than this from the path near it, the whole path is searched
constexpr float kBendHalfSpan = 6.0f; ///< metres each side over which a bend's curvature is taken
constexpr float kPlanStep = 4.0f; ///< metres between the places the speed is planned for
constexpr float kPlanMargin = 30.0f; ///< metres looked at beyond the braking distance

// Drops the height, so the truck's root standing above or below the route's line does not count as
// distance from it.
glm::vec2 Flat(const glm::vec3& v) { return { v.x, v.z }; }

struct Ends {
    glm::vec3 start;
    glm::vec3 end;
};

Ends DrivenEnds(const engine::Spline& spline, bool backwards)
{
    glm::vec3 first = spline.WorldPositionAt(0.0f);
    glm::vec3 last = spline.WorldPositionAt(1.0f);
    return backwards ? Ends { last, first } : Ends { first, last };
}

} // namespace

void RouteFollower::Reflect(engine::Reflector& r)
{
    r.Field("truck", truck);
    r.Field("cruiseKmh", cruiseKmh);
    r.Field("bendKmh", bendKmh);
    r.Field("lateralAcceleration", lateralAcceleration);
    r.Field("braking", braking);
    r.Field("lookAheadMin", lookAheadMin);
    r.Field("lookAheadMax", lookAheadMax);
    r.Field("lookAheadSeconds", lookAheadSeconds);
    r.Field("laneOffset", laneOffset);
    r.Field("sampleSpacing", sampleSpacing);
}

engine::TruckController* RouteFollower::Controller() const { return truck.get(); }

bool RouteFollower::Follow(const engine::Transform& route, const glm::vec3& start)
{
    struct Candidate {
        const engine::Spline* spline;
        Leg leg;
        Ends ends;
        bool used = false;
    };
    std::vector<Candidate> candidates;
    for (engine::Transform* child : route.Children()) {
        const engine::GameObject& segment = child->gameObject();
        const engine::Spline* spline = segment.Get<engine::Spline>();
        // Segments about to be destroyed can still be listed as children, and one without length
        // has no direction to drive.
        if (segment.IsDestroying() || !spline || spline->Length() <= 0.0f) continue;
        bool backwards = game::RouteGuidance::IsDrivenBackwards(segment);
        candidates.push_back(
            { spline, { segment.Name(), backwards, spline->Length() }, DrivenEnds(*spline, backwards) });
    }
    legs.clear();
    largestGap = 0.0f;
    std::vector<glm::vec3> sampled;
    glm::vec3 at = start;
    // Each pass uses up one candidate and there are as many passes as candidates, so an unused one
    // is left for `next` every time.
    for (size_t step = 0; step < candidates.size(); ++step) {
        Candidate* next = nullptr;
        float nearest = std::numeric_limits<float>::max();
        for (Candidate& c : candidates) {
            float d = glm::distance(c.ends.start, at);
            if (!c.used && d < nearest) {
                nearest = d;
                next = &c;
            }
        }
        // The first distance is from `start` to the route, not a gap between two legs, so it is
        // left out.
        if (step > 0) largestGap = std::max(largestGap, nearest);
        next->used = true;
        legs.push_back(next->leg);
        // Rounded up so that points lie no farther apart than the spacing: 25 m at 2 m gives 13
        // pieces and 14 points, about 1.9 m apart. The floor of 0.1 keeps a zero spacing from
        // dividing by zero.
        const int pieces = std::max(1, static_cast<int>(std::ceil(next->leg.length / std::max(sampleSpacing, 0.1f))));
        for (int i = 0; i <= pieces; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(pieces);
            glm::vec3 p = next->spline->WorldPositionAt(next->leg.backwards ? 1.0f - t : t);
            // Where one leg ends and the next begins the same place is sampled twice; points
            // within 5 cm of the last are dropped to avoid spans of almost no length.
            if (sampled.empty() || glm::distance(sampled.back(), p) > 0.05f) sampled.push_back(p);
        }
        at = next->ends.end;
    }
    // Also called with no points, which clears an earlier path and leaves OnInput idle.
    FollowPath(std::move(sampled));
    return !legs.empty();
}

void RouteFollower::FollowPath(std::vector<glm::vec3> path)
{
    points = std::move(path);
    // Running sum, never falling, as the binary search in PointAt needs: spans of 3 m and 4 m give
    // 0, 3, 7.
    along.assign(points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + glm::distance(points[i - 1], points[i]);
    cursor = 0;
    travelled = 0.0f;
    offPath = 0.0f;
}

// An empty path has length 0 and would otherwise count as arrived.
bool RouteFollower::Arrived() const { return points.size() >= 2 && PathLength() - travelled <= kArrivedMetres; }

glm::vec3 RouteFollower::PointAt(float distance) const
{
    if (points.empty()) return glm::vec3(0.0f);
    if (points.size() == 1) return points.front();
    if (distance <= 0.0f) return points.front();
    if (distance >= along.back()) {
        // Beyond the end the path goes on straight.
        glm::vec3 last = points.back() - points[points.size() - 2];
        float legLength = glm::length(last);
        // Near the end the look-ahead reaches past the last point; going on straight keeps the
        // steering target in front of the truck.
        return points.back() + (legLength > 0.0f ? last / legLength : glm::vec3(0.0f)) * (distance - along.back());
    }
    // Finds the first point beyond `distance`. With points at 0, 2 and 4 m, a distance of 3 gives
    // i = 2 and u = 0.5, halfway along the second span.
    size_t i = static_cast<size_t>(std::upper_bound(along.begin(), along.end(), distance) - along.begin());
    i = std::clamp<size_t>(i, 1, points.size() - 1);
    float span = along[i] - along[i - 1];
    float u = span > 0.0f ? (distance - along[i - 1]) / span : 0.0f;
    return glm::mix(points[i - 1], points[i], u);
}

// Level direction over the 2 m around `distance`, which smooths the corners of the polyline. The
// result has length 1 even when both samples coincide.
glm::vec3 RouteFollower::TangentAt(float distance) const
{
    glm::vec3 d = PointAt(distance + 1.0f) - PointAt(distance - 1.0f);
    d.y = 0.0f;
    float length = glm::length(d);
    return length > 1e-5f ? d / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

void RouteFollower::Track(const glm::vec3& position)
{
    if (points.size() < 2) return;
    const glm::vec2 p = Flat(position);
    float best = std::numeric_limits<float>::max();
    size_t bestIndex = cursor;
    float bestU = 0.0f;
    auto search = [&](size_t first, float until) {
        // Projects the truck onto each span and clamps to its ends. For a span from (0, 0) to (0,
        // 10) and a truck at (2, 4), u is 0.4 and the distance 2. The index stops one short of the
        // last point, so bestIndex + 1 exists.
        for (size_t i = first; i + 1 < points.size() && along[i] <= until; ++i) {
            glm::vec2 a = Flat(points[i]);
            glm::vec2 ab = Flat(points[i + 1]) - a;
            float span = glm::dot(ab, ab);
            float u = span > 0.0f ? std::clamp(glm::dot(p - a, ab) / span, 0.0f, 1.0f) : 0.0f;
            float d = glm::distance(p, a + ab * u);
            if (d < best) {
                best = d;
                bestIndex = i;
                bestU = u;
            }
        }
    };
    // Near where it was last; the whole path when that is far off (the truck was driven by hand,
    // or moved), so that it picks the route up wherever the truck now is.
    size_t first = cursor;
    // The window around the last place keeps the truck from jumping to another stretch of route
    // that crosses or passes close by.
    while (first > 0 && along[cursor] - along[first] < kTrackBack)
        --first;
    search(first, along[cursor] + kTrackAhead);
    // `best` still holds the window's result, so the full search replaces it only with a nearer
    // place.
    if (best > kLostMetres) search(0, along.back());
    cursor = bestIndex;
    travelled = along[bestIndex] + (along[bestIndex + 1] - along[bestIndex]) * bestU;
    offPath = best;
}

float RouteFollower::PlanSpeed(float speed) const
{
    const float cruise = cruiseKmh / 3.6f;
    const float slowest = bendKmh / 3.6f;
    const float b = std::max(braking, 0.1f);
    float target = cruise;
    // Braking distance v²/2b plus a margin: at 50 km/h and 1.5 m/s² that is about 64 + 30 m. Bends
    // beyond it are left to later steps.
    const float horizon = speed * speed / (2.0f * b) + kPlanMargin;
    for (float ahead = 0.0f; ahead <= horizon; ahead += kPlanStep) {
        float x = travelled + ahead;
        if (x > PathLength()) break;
        glm::vec3 before = TangentAt(x - kBendHalfSpan);
        glm::vec3 after = TangentAt(x + kBendHalfSpan);
        float turn = std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f));
        // Heading change over the 12 m around x. A turn of 30° gives 0.044 per metre, a radius of
        // about 23 m, and at 1 m/s² about 4.8 m/s. A 90° turn would give about 10 km/h and is
        // raised to bendKmh.
        float curvature = turn / (2.0f * kBendHalfSpan);
        float bend = curvature > 1e-5f ? std::sqrt(std::max(lateralAcceleration, 0.1f) / curvature) : cruise;
        // The clamp needs bendKmh to be no greater than cruiseKmh.
        bend = std::clamp(bend, slowest, cruise);
        // The speed from which the bend can still be reached at its own speed: for 5 m/s in 24 m,
        // sqrt(25 + 2 · 1.5 · 24) is about 9.8 m/s now.
        target = std::min(target, std::sqrt(bend * bend + 2.0f * b * ahead));
    }
    // Stop at the end of the route.
    float remaining = std::max(0.0f, PathLength() - travelled - kArrivedMetres);
    // Falls to 0 exactly where Arrived() becomes true; with 48 m left to that place it allows 12
    // m/s.
    target = std::min(target, std::sqrt(2.0f * b * remaining));
    return target;
}

// Reads the geometry from the wheel colliders: a wheel with a steering angle counts as front, the
// others as rear, and each group is averaged. Rear axles at -1 and -2 m and a front one at 4 m
// give a rear axle of -1.5 and a wheelbase of 5.5. If either group is missing, the defaults for
// both lengths stay.
void RouteFollower::Measure(const engine::TruckController& controller)
{
    measured = true;
    const engine::Transform& root = controller.transform();
    float front = 0.0f, rear = 0.0f, maxSteer = 0.0f;
    int fronts = 0, rears = 0;
    for (const auto& ref : controller.WheelColliders()) {
        const engine::WheelCollider* wheel = ref.get();
        if (!wheel) continue;
        float z = root.InverseTransformPoint(wheel->transform().position()).z;
        float lock = wheel->Runtime().Settings().maxSteerAngle;
        if (lock > 0.0f) {
            front += z;
            ++fronts;
            maxSteer = std::max(maxSteer, lock);
        } else {
            rear += z;
            ++rears;
        }
    }
    if (fronts > 0 && rears > 0) {
        rearAxle = rear / static_cast<float>(rears);
        wheelbase = std::max(1.0f, front / static_cast<float>(fronts) - rearAxle);
    }
    if (maxSteer > 0.0f) maxSteerDegrees = maxSteer;
}

void RouteFollower::OnInput()
{
    engine::TruckController* controller = Controller();
    if (!controller || points.size() < 2) return;
    // A keyboard controller would write the pedals over ours each frame.
    if (engine::VehicleSettings::Get().controllerType == engine::ControllerType::Keyboard
        && !controller->AIController) {
        controller->AIController = true;
        // Remembered only when the flag was set here, so a truck that was already computer-driven
        // keeps it in OnDeactivate.
        tookOver = controller;
    }
    if (!measured) Measure(*controller);

    const engine::Transform& body = controller->transform();
    Track(body.position());
    const float speed = controller->speed / 3.6f;
    if (controller->direction < 0) {
        // Left in reverse (backed under its trailer): into a forward gear before it drives off.
        controller->throttleInput = 0.0f;
        controller->brakeInput = 1.0f;
        // The gear change waits until the brake has brought the truck below the shift speed; until
        // the direction is no longer negative, each step ends here.
        if (!controller->changingGear && std::fabs(controller->speed) < engine::TruckController::kShiftSpeed)
            controller->ChangingGear(0);
        return;
    }
    if (Arrived()) {
        targetKmh = 0.0f;
        controller->throttleInput = 0.0f;
        controller->brakeInput = 1.0f;
        return;
    }

    // Pure pursuit from the rear axles toward a point ahead on the path.
    const float lookAhead = std::clamp(lookAheadMin + speed * lookAheadSeconds, lookAheadMin, lookAheadMax);
    const float aim = travelled + lookAhead;
    glm::vec3 target = PointAt(aim);
    if (laneOffset != 0.0f) {
        glm::vec3 tangent = TangentAt(aim);
        target += glm::vec3(tangent.z, 0.0f, -tangent.x) * laneOffset; // right of the direction of travel
    }
    // The pursuit formula describes the arc run by the rear axle, so the target is measured from
    // there and not from the truck's root.
    const glm::vec3 rear = body.TransformPoint({ 0.0f, 0.0f, rearAxle });
    glm::vec3 local = body.InverseTransformDirection(target - rear);
    const float alpha = std::atan2(local.x, local.z);
    const float reach = std::max(glm::length(glm::vec2(local.x, local.z)), 1.0f);
    // Wheel angle for the arc through the target. With a wheelbase of 4 m and a target 10 m ahead
    // and 2 m to the right it is about 8.7°, a quarter of a 35° lock. The minimum reach of 1 m
    // avoids dividing by almost nothing.
    const float wheelDegrees = glm::degrees(std::atan(2.0f * wheelbase * std::sin(alpha) / reach));
    // The controller leaves less lock at speed: full input turns the wheels this far.
    const float lock = std::max(controller->SteerLockAt(controller->speed, maxSteerDegrees), 0.5f);
    controller->steerInput = std::clamp(wheelDegrees / lock, -1.0f, 1.0f);

    const float wanted = PlanSpeed(speed);
    targetKmh = wanted * 3.6f;
    const float error = wanted - speed;
    // Between the wanted speed and 1 m/s above it the truck coasts, so the pedals do not
    // alternate. Being 1 m/s too slow gives 0.7 throttle; 3 m/s too fast gives 0.7 brake.
    if (error > 0.0f) {
        controller->throttleInput = std::clamp(0.2f + 0.5f * error, 0.0f, 1.0f);
        controller->brakeInput = 0.0f;
    } else if (error < -1.0f) {
        controller->throttleInput = 0.0f;
        controller->brakeInput = std::clamp(0.1f + 0.3f * (-error - 1.0f), 0.0f, 1.0f);
    } else {
        controller->throttleInput = 0.0f;
        controller->brakeInput = 0.0f;
    }
}

// Leaves the brake input at its last value; RouteAutodrive clears it itself after switching the
// follower off.
void RouteFollower::OnDeactivate()
{
    engine::TruckController* controller = Controller();
    if (!controller) return;
    controller->throttleInput = 0.0f;
    controller->steerInput = 0.0f;
    if (tookOver == controller) controller->AIController = false;
    tookOver = nullptr;
}

} // namespace checks
