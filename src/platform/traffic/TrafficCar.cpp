#include "platform/traffic/TrafficCar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/traffic/CarFollowing.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficLight.h"

namespace engine {

REGISTER_COMPONENT(TrafficCar)

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLookahead = 60.0f; ///< metres always looked ahead
constexpr float kLookaheadSeconds = 4.0f; ///< and this much travel more
constexpr float kStopLineGap = 1.0f; ///< metres from a waiting front bumper to the line
constexpr float kVehicleMargin = 0.5f; ///< metres never closed to a vehicle, whatever the model says
constexpr float kSideMargin = 0.6f; ///< metres beside the body within which the truck is in the way
constexpr float kAmberBraking = 3.0f; ///< m/s²: at amber, drivers who would need more go on
constexpr float kRoomSpeed = 3.0f; ///< m/s: a vehicle beyond the junction this fast will make room
constexpr float kDeadEndSlack = 0.5f; ///< metres: close enough to a dead end to wait there
constexpr size_t kMostRouteLanes = 8;
constexpr size_t kMostBlockers = 8;

bool Usable(const TrafficCar* car) { return car && car->isActiveAndEnabled(); }

void Apply(GameObject& object, Rigidbody* body, const glm::vec3& position, const glm::quat& rotation, bool teleport)
{
    if (!teleport && body && body->isActiveAndEnabled()) {
        body->MovePosition(position);
        body->MoveRotation(rotation);
    } else {
        object.transform().SetPositionAndRotation(position, rotation);
    }
}

} // namespace

/// What lies ahead in one step: the most cautious acceleration among the obstacles, the
/// farthest it may move however the model rounds, and the vehicle ahead.
struct TrafficCar::Obstacles {
    const DriverSettings& driver;
    float speed;
    float desired;
    float acceleration;
    float limit = kInfinity;
    float nearest = kInfinity;
    float leaderGap = kInfinity;
    float leaderRear = kInfinity; ///< coordinate of the tail of the vehicle ahead
    float leaderSpeed = 0.0f;
    bool playerAhead = false;

    void Add(float gap, float obstacleSpeed, float hardGap)
    {
        acceleration
            = std::min(acceleration, CarFollowing::Acceleration(speed, desired, gap, speed - obstacleSpeed, driver));
        limit = std::min(limit, std::max(0.0f, hardGap));
        nearest = std::min(nearest, gap);
    }
    void AddVehicle(float gap, float obstacleSpeed, float rearCoordinate)
    {
        Add(gap, obstacleSpeed, gap - kVehicleMargin);
        if (gap < leaderGap) {
            leaderGap = gap;
            leaderRear = rearCoordinate;
            leaderSpeed = obstacleSpeed;
        }
    }
    /// A line the front must not pass: the model stops kStopLineGap short of it.
    void AddLine(float gap) { Add(gap - kStopLineGap + driver.minimumGap, 0.0f, gap); }
};

void TrafficCar::Reflect(Reflector& r)
{
    r.Field("kind", kind);
    r.Field("AIController", AIController);
    r.Field("length", length);
    r.Field("width", width);
    r.Field("wheelbase", wheelbase);
    r.Field("trailer", trailer);
    r.Field("hitchOffset", hitchOffset);
    r.Field("trailerLength", trailerLength);
    r.Field("trailerWheelbase", trailerWheelbase);
    r.Field("driver", driver);
    r.Field("paints", paints);
    r.Field("lane", lane);
    r.Field("distance", distance);
    r.Field("speed", speed);
    r.Field("odometer", odometer);
    r.Field("wantsRecycle", wantsRecycle);
    r.Field("player", player);
    r.Field("physicsRange", physicsRange);
}

void TrafficCar::OnActivate()
{
    body = Get<Rigidbody>();
    GameObject* pulled = trailer.get();
    trailerBody = pulled ? pulled->Get<Rigidbody>() : nullptr;
    ownColliders.clear();
    for (Collider* collider : gameObject().GetAllInChildren<Collider>(true))
        ownColliders.emplace_back(collider);
    if (pulled && !pulled->transform().IsChildOf(transform()))
        for (Collider* collider : pulled->GetAllInChildren<Collider>(true))
            ownColliders.emplace_back(collider);
    // Switched off far away and on again: near or far, the next step decides afresh.
    SetPhysics(true);
    // Back on the road where it was, after someone switched it off.
    if (placed)
        if (TrafficLane* onLane = lane.get()) PlaceOn(*onLane, distance, speed);
}

void TrafficCar::OnStart()
{
    if (!player) FindPlayer();
    if (!placed)
        if (TrafficLane* onLane = lane.get()) PlaceOn(*onLane, distance, speed);
}

void TrafficCar::OnDeactivate()
{
    LeaveNetwork();
    blockers.clear();
    playerAhead = false;
}

void TrafficCar::FindPlayer()
{
    Scene* scene = gameObject().GetScene();
    player = scene ? scene->FindWithTag("Player") : nullptr;
}

MeshRenderer* TrafficCar::Chassis() const
{
    GameObject* chassis = gameObject().Find("Chassis");
    return chassis ? chassis->Get<MeshRenderer>() : nullptr;
}

float TrafficCar::RearExtent() const { return trailer ? hitchOffset + trailerLength : length * 0.5f; }

TrafficLane* TrafficCar::NextLane() const
{
    if (route.empty()) return nullptr;
    TrafficLane* next = route.front().get();
    return next && next->isActiveAndEnabled() ? next : nullptr;
}

void TrafficCar::PlaceOn(TrafficLane& onLane, float metres, float metresPerSecond)
{
    LeaveNetwork();
    lane = &onLane;
    float laneLength = onLane.Length();
    distance = onLane.Loops() ? Math::Repeat(metres, laneLength) : std::clamp(metres, 0.0f, laneLength);
    speed = std::max(0.0f, metresPerSecond);
    wantsRecycle = false;
    blockers.clear();
    playerAhead = false;
    lastGap = kInfinity;
    speedVariation = Random::Range(0.9f, 1.08f);
    placed = true;
    if (isActiveAndEnabled()) onLane.SetOccupant(*this, 0.0f);
    PlanRoute(onLane, kLookahead + FrontExtent() + speed * kLookaheadSeconds);
    Paint();
    Place(true);
}

void TrafficCar::LeaveNetwork()
{
    if (TrafficLane* onLane = lane.get()) onLane->RemoveOccupant(*this);
    for (const Tail& tail : tails)
        if (TrafficLane* behind = tail.lane.get()) behind->RemoveOccupant(*this);
    tails.clear();
    route.clear();
    ReleaseHolds();
}

void TrafficCar::OnFixedStep()
{
    float dt = Time::Delta();
    if (!AIController || dt <= 0.0f) return;
    TrafficLane* current = lane.get();
    if (!current || !current->isActiveAndEnabled() || current->Path().Empty()) {
        speed = 0.0f;
        wantsRecycle = true;
        return;
    }
    Drive(*current, dt);
    UpdatePhysicsRange();
}

void TrafficCar::UpdatePhysicsRange()
{
    const GameObject* truck = player.get();
    if (physicsRange <= 0.0f || !truck || !truck->activeInHierarchy()) {
        SetPhysics(true);
        return;
    }
    glm::vec3 offset = truck->transform().position() - position;
    float squared = glm::dot(offset, offset);
    float back = std::max(physicsRange - kPhysicsReturn, 0.0f);
    if (inPhysics && squared > physicsRange * physicsRange)
        SetPhysics(false);
    else if (!inPhysics && squared < back * back)
        SetPhysics(true);
}

void TrafficCar::SetPhysics(bool on)
{
    if (on == inPhysics) return;
    inPhysics = on;
    // Bodies first on the way in and last on the way out, so that no collider is ever left
    // static for a step.
    if (on) {
        if (Rigidbody* own = body.get()) own->SetEnabled(true);
        if (Rigidbody* pulled = trailerBody.get()) pulled->SetEnabled(true);
    }
    for (const ObjRef<Collider>& handle : ownColliders)
        if (Collider* collider = handle.get()) collider->SetEnabled(on);
    if (!on) {
        if (Rigidbody* own = body.get()) own->SetEnabled(false);
        if (Rigidbody* pulled = trailerBody.get()) pulled->SetEnabled(false);
    }
}

void TrafficCar::Drive(TrafficLane& current, float dt)
{
    float lookahead = kLookahead + speed * kLookaheadSeconds;
    PlanRoute(current, FrontExtent() + lookahead);

    float desired = current.SpeedLimitMetres() * driver.speedFactor * speedVariation;
    Obstacles found { driver, speed, desired, CarFollowing::FreeAcceleration(speed, desired, driver) };
    for (Hold& hold : holds)
        hold.confirmed = false;
    ScanVehicles(current, lookahead, found);
    ScanStops(current, lookahead, found);
    ScanPlayer(found);

    float acceleration = found.acceleration;
    float next = speed + acceleration * dt;
    float metres = 0.0f;
    if (next < 0.0f) {
        metres = acceleration < 0.0f ? speed * speed / (-2.0f * acceleration) : 0.0f;
        next = 0.0f;
    } else {
        metres = (speed + next) * 0.5f * dt;
    }
    if (metres > found.limit) {
        metres = found.limit;
        next = std::min(next, metres / dt);
    }
    speed = next;
    lastGap = found.nearest;
    playerAhead = found.playerAhead;

    Advance(metres);
    UpdateHolds();
    Place(false);

    TrafficLane* onLane = lane.get();
    if (onLane && !onLane->Loops() && !NextLane()) {
        float toEnd = onLane->Length() - (distance + FrontExtent());
        if (toEnd < kStopLineGap + kDeadEndSlack && speed < 0.2f) wantsRecycle = true;
    }
}

TrafficLane* TrafficCar::ChooseNext(TrafficLane& from) const
{
    if (from.Loops()) return &from;
    std::vector<TrafficLane*> options = from.NextLanes();
    if (options.empty()) return nullptr;
    if (options.size() == 1) return options.front();
    return options[static_cast<size_t>(Random::Range(0, static_cast<int>(options.size())))];
}

void TrafficCar::PlanRoute(TrafficLane& current, float coverage)
{
    float covered = current.Length() - distance;
    TrafficLane* last = &current;
    for (size_t i = 0; i < route.size(); ++i) {
        TrafficLane* planned = route[i].get();
        if (!planned || !planned->isActiveAndEnabled()) {
            route.resize(i);
            break;
        }
        covered += planned->Length();
        last = planned;
    }
    while ((covered < coverage || route.empty()) && route.size() < kMostRouteLanes) {
        TrafficLane* next = ChooseNext(*last);
        if (!next) break;
        route.emplace_back(next);
        covered += next->Length();
        last = next;
    }
}

void TrafficCar::ScanVehicles(TrafficLane& current, float lookahead, Obstacles& found) const
{
    float front = distance + FrontExtent();
    float base = 0.0f;
    const TrafficLane* onLane = &current;
    for (size_t k = 0; onLane; ++k) {
        for (const TrafficLane::Occupant& occupant : onLane->Occupants()) {
            const TrafficCar* other = occupant.car.get();
            if (other == this || !Usable(other)) continue;
            float at = base + other->distance + occupant.offset;
            // On the current lane only those ahead count; the ones behind on a loop come round
            // again on the next pass.
            if (k == 0 && at <= distance) continue;
            float rear = at - other->RearExtent();
            float gap = rear - front;
            if (gap <= lookahead) found.AddVehicle(gap, other->speed, rear);
        }
        const TrafficLane* after = k < route.size() ? route[k].get() : nullptr;
        float end = base + onLane->Length();
        if (after) ScanMerge(*onLane, *after, end, found);
        if (!after || end - front > lookahead) break;
        base = end;
        onLane = after;
    }
}

void TrafficCar::ScanMerge(const TrafficLane& from, const TrafficLane& into, float end, Obstacles& found) const
{
    float front = distance + FrontExtent();
    float mine = end - distance; // my centre's way to the merge point
    for (const ObjRef<TrafficLane>& feederRef : into.Feeders()) {
        const TrafficLane* feeder = feederRef.get();
        if (!feeder || feeder == &from || !feeder->isActiveAndEnabled()) continue;
        float feederLength = feeder->Length();
        float zone = from.MergeZone(*feeder);
        for (const TrafficLane::Occupant& occupant : feeder->Occupants()) {
            const TrafficCar* other = occupant.car.get();
            // Tails (non-zero offsets) belong to vehicles that are in `into` already.
            if (other == this || !Usable(other) || occupant.offset != 0.0f || other->NextLane() != &into) continue;
            float theirs = feederLength - other->distance;
            // The one nearer the merge goes first; the other falls in behind it.
            if (theirs > mine || (theirs == mine && other->Id().index > Id().index)) continue;
            float rear = end - theirs - other->RearExtent();
            float gap = rear - front;
            // Side by side: wait short of where the lanes come together.
            if (gap < 0.0f) gap = std::max(end - zone - front, 0.0f);
            found.AddVehicle(gap, other->speed, rear);
        }
    }
}

void TrafficCar::ScanStops(TrafficLane& current, float lookahead, Obstacles& found)
{
    float front = distance + FrontExtent();
    float base = 0.0f;
    TrafficLane* onLane = &current;
    for (size_t k = 0; onLane; ++k) {
        for (const TrafficLane::Stop& stop : onLane->Stops()) {
            TrafficLight* light = stop.light.get();
            if (!light || !light->isActiveAndEnabled()) continue;
            float line = base + stop.distance;
            float gap = line - front;
            if (gap < -0.05f) continue;
            if (gap > lookahead) break;
            if (!MayPass(*light, stop.index, gap, line, found)) found.AddLine(gap);
        }
        TrafficLane* after = k < route.size() ? route[k].get() : nullptr;
        float end = base + onLane->Length();
        if (!after && !onLane->Loops()) {
            found.AddLine(end - front);
            break;
        }
        if (!after || end - front > lookahead) break;
        base = end;
        onLane = after;
    }
}

bool TrafficCar::RoomBeyond(float farSide, const Obstacles& found) const
{
    if (!std::isfinite(found.leaderRear)) return true;
    float room = found.leaderRear - farSide;
    return room >= FrontExtent() + RearExtent() + driver.minimumGap || found.leaderSpeed >= kRoomSpeed;
}

bool TrafficCar::MayPass(
    TrafficLight& light, int32_t stopIndex, float gap, float lineCoordinate, const Obstacles& found)
{
    if (stopIndex < 0 || static_cast<size_t>(stopIndex) >= light.stops.size()) return true;
    const TrafficStop& stop = light.stops[static_cast<size_t>(stopIndex)];
    auto held
        = std::find_if(holds.begin(), holds.end(), [&light](const Hold& hold) { return hold.light.get() == &light; });
    bool holding = held != holds.end();
    bool pass = false;
    switch (light.State(stop.group)) {
    case TrafficSignal::Green:
        pass = light.MayEnter(stop.group)
            && (found.leaderRear < lineCoordinate || RoomBeyond(lineCoordinate + stop.junctionLength, found));
        break;
    case TrafficSignal::Amber:
        pass = (holding || light.MayEnter(stop.group)) && gap < CarFollowing::StoppingDistance(speed, kAmberBraking);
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
        light.Reserve(*this, stop.group);
    }
    double line = odometer + gap;
    double exit = line + stop.junctionLength + FrontExtent() + RearExtent();
    // Of two lines of one junction, the nearer says when it is entered, the farther when it is
    // left; once in, only the way out can grow.
    bool entered = odometer >= held->lineOdometer - 0.1;
    if (!entered && (!held->confirmed || line < held->lineOdometer)) held->lineOdometer = line;
    held->exitOdometer = held->confirmed || entered ? std::max(held->exitOdometer, exit) : exit;
    held->confirmed = true;
    return true;
}

void TrafficCar::UpdateHolds()
{
    std::erase_if(holds, [this](const Hold& hold) {
        TrafficLight* light = hold.light.get();
        if (!light) return true;
        bool entered = odometer >= hold.lineOdometer - 0.1;
        bool done = entered ? odometer >= hold.exitOdometer : !hold.confirmed;
        if (done) light->Release(*this);
        return done;
    });
}

void TrafficCar::ReleaseHolds()
{
    for (const Hold& hold : holds)
        if (TrafficLight* light = hold.light.get()) light->Release(*this);
    holds.clear();
}

bool TrafficCar::IsPlayerPart(const Collider& other) const
{
    const GameObject& object = other.gameObject();
    if (object.transform().IsChildOf(transform())) return false;
    auto tagged = [](const GameObject& o) {
        return o.CompareTag("Player") || o.CompareTag("PlayerTraffic") || o.CompareTag("Trailer");
    };
    if (tagged(object)) return true;
    if (Rigidbody* otherBody = other.attachedRigidbody(); otherBody && tagged(otherBody->gameObject())) return true;
    GameObject* truck = player.get();
    return truck && object.transform().IsChildOf(truck->transform());
}

void TrafficCar::NoteBlocker(Collider& other)
{
    if (!IsPlayerPart(other)) return;
    for (const ObjRef<Collider>& known : blockers)
        if (known.get() == &other) return;
    if (blockers.size() < kMostBlockers) blockers.emplace_back(&other);
}

void TrafficCar::OnTriggerEnter(Collider& other) { NoteBlocker(other); }
void TrafficCar::OnTriggerStay(Collider& other) { NoteBlocker(other); }

void TrafficCar::OnTriggerExit(Collider& other)
{
    std::erase_if(blockers, [&other](const ObjRef<Collider>& known) { return known.get() == &other; });
}

void TrafficCar::ScanPlayer(Obstacles& found) const
{
    glm::vec3 ahead(forward.x, 0.0f, forward.z);
    if (glm::dot(ahead, ahead) < 1e-8f) return;
    ahead = glm::normalize(ahead);
    glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), ahead);
    for (const ObjRef<Collider>& known : blockers) {
        const Collider* collider = known.get();
        if (!collider || !collider->isActiveAndEnabled()) continue;
        Bounds box = collider->bounds();
        glm::vec3 toward = box.center - position;
        float reachAhead = std::abs(ahead.x) * box.extents.x + std::abs(ahead.z) * box.extents.z;
        float reachSide = std::abs(side.x) * box.extents.x + std::abs(side.z) * box.extents.z;
        if (std::abs(glm::dot(toward, side)) - reachSide > width * 0.5f + kSideMargin) continue;
        float gap = glm::dot(toward, ahead) - reachAhead - FrontExtent();
        if (gap < -length) continue;
        gap = std::max(gap, 0.0f);
        float moving = 0.0f;
        if (const Rigidbody* otherBody = collider->attachedRigidbody())
            moving = std::max(0.0f, glm::dot(otherBody->velocity(), ahead));
        found.Add(gap, moving, gap - kVehicleMargin);
        found.playerAhead = true;
    }
}

void TrafficCar::Advance(float metres)
{
    odometer += metres;
    distance += metres;
    for (int guard = 0; guard < static_cast<int>(kMostRouteLanes); ++guard) {
        TrafficLane* current = lane.get();
        if (!current) return;
        float laneLength = current->Length();
        if (distance < laneLength) break;
        if (current->Loops()) {
            distance -= laneLength;
            for (Tail& tail : tails)
                tail.offset += laneLength;
            continue;
        }
        TrafficLane* next = NextLane();
        if (!next) {
            distance = laneLength;
            speed = 0.0f;
            break;
        }
        route.erase(route.begin());
        for (Tail& tail : tails)
            tail.offset += laneLength;
        if (next != current) tails.insert(tails.begin(), { ObjRef<TrafficLane>(current), laneLength });
        distance -= laneLength;
        lane = next;
        next->SetOccupant(*this, 0.0f);
    }
    float rear = distance - RearExtent();
    std::erase_if(tails, [this, rear](const Tail& tail) {
        TrafficLane* behind = tail.lane.get();
        if (!behind) return true;
        if (behind == lane.get()) return true;
        if (rear + tail.offset < behind->Length()) {
            behind->SetOccupant(*this, tail.offset);
            return false;
        }
        behind->RemoveOccupant(*this);
        return true;
    });
}

glm::vec3 TrafficCar::RoutePoint(float coordinate) const
{
    const TrafficLane* current = lane.get();
    const LanePath& path = current->Path();
    float laneLength = path.Length();
    if (coordinate >= 0.0f) {
        if (coordinate <= laneLength || current->Loops()) return path.PositionAt(coordinate);
        float rest = coordinate - laneLength;
        const TrafficLane* last = current;
        for (const ObjRef<TrafficLane>& planned : route) {
            const TrafficLane* next = planned.get();
            if (!next) break;
            float nextLength = next->Length();
            if (rest <= nextLength || next->Loops()) return next->Path().PositionAt(rest);
            rest -= nextLength;
            last = next;
        }
        const LanePath& end = last->Path();
        return end.PositionAt(end.Length()) + end.TangentAt(end.Length()) * rest;
    }
    for (const Tail& tail : tails) {
        const TrafficLane* behind = tail.lane.get();
        if (!behind) break;
        float at = coordinate + tail.offset;
        if (at >= 0.0f) return behind->Path().PositionAt(at);
    }
    if (tails.empty() && current->Loops()) return path.PositionAt(coordinate);
    const TrafficLane* first = current;
    float at = coordinate;
    if (!tails.empty() && tails.back().lane) {
        first = tails.back().lane.get();
        at = coordinate + tails.back().offset;
    }
    const LanePath& start = first->Path();
    return start.PositionAt(0.0f) + start.TangentAt(0.0f) * at;
}

void TrafficCar::Place(bool teleport)
{
    TrafficLane* current = lane.get();
    if (!current || current->Path().Empty()) return;
    float half = wheelbase * 0.5f;
    glm::vec3 frontAxle = RoutePoint(distance + half);
    glm::vec3 rearAxle = RoutePoint(distance - half);
    glm::vec3 along = frontAxle - rearAxle;
    position = (frontAxle + rearAxle) * 0.5f;
    forward = glm::dot(along, along) > 1e-8f ? glm::normalize(along) : current->Path().TangentAt(distance);
    Apply(gameObject(), body.get(), position, Math::LookRotation(forward), teleport);

    if (GameObject* pulled = trailer.get()) {
        // The trailer may be hitched after the vehicle was switched on.
        Rigidbody* pulledBody = trailerBody.get();
        if (!pulledBody || &pulledBody->gameObject() != pulled) {
            pulledBody = pulled->Get<Rigidbody>();
            trailerBody = pulledBody;
        }
        glm::vec3 kingpin = position - forward * hitchOffset;
        glm::vec3 axles = RoutePoint(distance - hitchOffset - trailerWheelbase);
        glm::vec3 towards = kingpin - axles;
        glm::vec3 heading = glm::dot(towards, towards) > 1e-8f ? glm::normalize(towards) : forward;
        Apply(*pulled, pulledBody, kingpin, Math::LookRotation(heading), teleport);
    }
}

void TrafficCar::Paint()
{
    if (paints.empty()) return;
    MeshRenderer* chassis = Chassis();
    if (!chassis || chassis->shape.Empty()) return;
    const glm::vec4& paint = paints[static_cast<size_t>(Random::Range(0, static_cast<int>(paints.size())))];
    if (chassis->shape.color == paint && chassis->mesh()) return;
    chassis->shape.color = paint;
    chassis->SetMesh(chassis->shape.Build(gameObject().Path()));
}

} // namespace engine
