/*
 * Moves a computer-driven vehicle, with or without a trailer, by its distance along a chain of
 * lanes rather than by forces. PlaceOn puts it on a lane; after that each fixed step runs Drive,
 * which plans the route, gathers what is in the way into one TrafficObstacles, turns that into a
 * speed and a number of metres, and passes the metres to Advance. Place then derives the pose of
 * the body and trailer from the lane coordinates. The route holds the lanes ahead and the tails
 * those behind that the vehicle still covers; being an occupant of its lanes is how other cars
 * find it.
 */
#include "platform/traffic/TrafficCar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/traffic/CarFollowing.h"
#include "platform/traffic/TrafficField.h"
#include "platform/traffic/TrafficGeometry.h"
#include "platform/traffic/TrafficGiveWay.h"
#include "platform/traffic/TrafficGoRound.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficLight.h"
#include "platform/traffic/TrafficObstacles.h"
#include "platform/traffic/TrafficWayAhead.h"

namespace engine {

REGISTER_COMPONENT(TrafficCar)

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLookahead = 60.0f; ///< metres always looked ahead
constexpr float kLookaheadSeconds = 4.0f; ///< and this much travel more
constexpr float kStopLineGap = TrafficObstacles::kStopLineGap;
constexpr float kVehicleMargin = TrafficObstacles::kVehicleMargin;
constexpr float kSideMargin = 0.6f; ///< metres beside the body within which the truck is in the way
constexpr float kDeadEndSlack = 0.5f; ///< metres: close enough to a dead end to wait there
constexpr size_t kMostRouteLanes = 8;
constexpr size_t kMostBlockers = 8;
constexpr float kPathStep = TrafficWayAhead::kPathStep;
constexpr float kPathMargin = TrafficWayAhead::kPathMargin;

bool Usable(const TrafficCar* car) { return car && car->isActiveAndEnabled(); }

// The body is moved through the physics only while it is enabled. A car that SetPhysics has taken
// out, or one being teleported, has its transform written directly.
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

const std::vector<TrafficCar*>& TrafficCar::Active() { return TrafficField::Get().cars; }

bool TrafficCar::InRigsWay(float metres) const
{
    const TrafficField& field = TrafficField::Get();
    if (field.boxes.empty()) return false;
    // The ground just ahead of the truck's nose, a little wider than the rig.
    const Box& truck = field.boxes.front();
    // With 10 metres asked and a half length of 4, the box is centred 4 + 5 = 9 m ahead of the
    // truck's centre and covers 4 to 14 m, starting exactly at the nose.
    Box ahead { truck.centre + truck.axis * (truck.halfLength + metres * 0.5f), truck.axis, metres * 0.5f,
        truck.halfWidth + kPathMargin };
    for (const Box& own : boxes)
        if (TrafficGeometry::Overlap(own, ahead)) return true;
    return false;
}

const std::vector<TrafficCar::Box>& TrafficCar::PlayerBoxes()
{
    TrafficField& field = TrafficField::Get();
    return field.boxes;
}

// Lane, distance and speed are listed so that OnStart can put the car back on its road from them.
// The route, tails and boxes are not; PlaceOn and Place rebuild those.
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
    // A trailer below this object was already covered by the search above, and searching it again
    // would list its colliders twice.
    if (pulled && !pulled->transform().IsChildOf(transform()))
        for (Collider* collider : pulled->GetAllInChildren<Collider>(true))
            ownColliders.emplace_back(collider);
    // Switched off far away and on again: near or far, the next step decides afresh.
    SetPhysics(true);
    // The slot is this car's index in the shared list, and a negative one means it is not listed.
    // The test keeps a car from being entered twice.
    if (fieldSlot < 0) {
        auto& cars = TrafficField::Get().cars;
        fieldSlot = static_cast<int>(cars.size());
        cars.push_back(this);
        TrafficField::Get().gridValid = false;
    }
    // Back on the road where it was, after someone switched it off.
    if (placed)
        if (TrafficLane* onLane = lane.get()) PlaceOn(*onLane, distance, speed);
}

// The order matters: the range test needs the player to measure to and the position that PlaceOn
// works out to measure from.
void TrafficCar::OnStart()
{
    if (!player) FindPlayer();
    if (!placed)
        if (TrafficLane* onLane = lane.get()) PlaceOn(*onLane, distance, speed);
    // A car placed far from the truck leaves the physics while the scene loads, not in the
    // first step of play.
    UpdatePhysicsRange();
}

void TrafficCar::OnDeactivate()
{
    if (fieldSlot >= 0) {
        auto& cars = TrafficField::Get().cars;
        size_t slot = static_cast<size_t>(fieldSlot);
        if (slot < cars.size() && cars[slot] == this) {
            // The last car fills the gap, so removal needs no search or shifting: taking A out of
            // A, B, C leaves C, B, and C's slot becomes 0. When this car is itself the last, the
            // assignment writes its own slot, which is why that is set to -1 only afterwards.
            cars[slot] = cars.back();
            cars[slot]->fieldSlot = fieldSlot;
            cars.pop_back();
        }
        TrafficField::Get().gridValid = false;
        fieldSlot = -1;
    }
    // This clears the route and tails but leaves lane, distance and speed as they are, which
    // OnActivate uses to place the car again.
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

// Metres from the vehicle's middle, where distance is measured, back to the last bumper. A hitch 2
// m behind the middle and a 12 m trailer give 14.
float TrafficCar::RearExtent() const { return trailer ? hitchOffset + trailerLength : length * 0.5f; }

// A planned lane that has been switched off counts as no lane, so Advance holds the car at the end
// of its own until PlanRoute has cut the dead part and chosen again.
TrafficLane* TrafficCar::NextLane() const
{
    if (route.empty()) return nullptr;
    TrafficLane* next = route.front().get();
    return next && next->isActiveAndEnabled() ? next : nullptr;
}

// LeaveNetwork has to run before lane changes, or the car would stay an occupant of the old one.
// Speed is set before PlanRoute because the planned length grows with it, and Place comes last
// since it reads the lane, distance and route. On a 100 m lane, 105 metres becomes 5 on a loop and
// 100 on an open lane. A car that is switched off is not made an occupant; OnActivate places it
// again.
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
    // Multiplies the desired speed in Drive: with a limit of 14 m/s and a speedFactor of 1, cars
    // want from 12.6 to about 15.1 m/s.
    speedVariation = Random::Range(0.9f, 1.08f);
    playerWait = 0.0f;
    stillTime = 0.0f;
    sideShift = 0.0f;
    sideTarget = 0.0f;
    placed = true;
    // Its way is sampled afresh when it next drives; until then others see only its body.
    pathPoints.clear();
    pathAxes.clear();
    claimed = 0;
    TrafficField::Get().gridValid = false;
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
    TrafficGiveWay::ReleaseHolds(*this);
}

void TrafficCar::OnFixedStep()
{
    float dt = Time::Delta();
    // Drive divides by dt, so a step of no length must end here.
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

// Two thresholds stop a car near the edge from switching every step: it leaves the physics beyond
// physicsRange and returns only inside physicsRange less kPhysicsReturn, keeping its state in
// between. Without an active truck to measure from, or with a range of 0 or less, it stays in the
// physics.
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

// One step of driving. The scans only add to found and move nothing; the speed and metres are
// settled after all of them, so the vehicle moves once, by the tightest result. Advance must
// precede Place, which reads the lane, distance and tails that Advance leaves behind.
void TrafficCar::Drive(TrafficLane& current, float dt)
{
    TrafficField::Get().FileVehicles(*this);
    float lookahead = kLookahead + speed * kLookaheadSeconds;
    // At 15 m/s the lookahead is 60 + 15 × 4 = 120 m. It counts from the front bumper, while
    // PlanRoute counts from the vehicle's middle, hence the added front extent.
    PlanRoute(current, FrontExtent() + lookahead);

    float desired = current.SpeedLimitMetres() * driver.speedFactor * speedVariation;
    TrafficObstacles found(driver, speed, desired, CarFollowing::FreeAcceleration(speed, desired, driver));
    for (Hold& hold : holds)
        hold.confirmed = false;
    ScanVehicles(current, lookahead, found);
    ScanStops(current, lookahead, found);
    TrafficWayAhead::Sample(*this);
    TrafficWayAhead::ScanTraffic(*this, found);
    TrafficWayAhead::ScanTrailerSweep(*this, found);
    TrafficWayAhead::ScanPlayerBoxes(*this, found);
    ScanPlayer(found);
    TrafficWayAhead::KeepCrossingsClear(*this, found);

    float acceleration = found.acceleration;
    float next = speed + acceleration * dt;
    float metres = 0.0f;
    // The car stops within this step, so it travels only its braking distance, v² / 2b: from 0.1
    // m/s at -8 m/s² that is 0.000625 m. Averaging with a negative end speed would count some
    // rolling backwards.
    if (next < 0.0f) {
        metres = acceleration < 0.0f ? speed * speed / (-2.0f * acceleration) : 0.0f;
        next = 0.0f;
    } else {
        metres = (speed + next) * 0.5f * dt;
    }
    // The speed falls along with the metres, so that it matches what was really travelled: 0.1 m
    // allowed in a step of 0.02 s leaves at most 5 m/s. The cut after RoomToMove does the same.
    if (metres > found.limit) {
        metres = found.limit;
        next = std::min(next, metres / dt);
    }
    // Whatever the rules said, never into another vehicle or the player's rig: a step that
    // would make its body or trailer overlap one is cut short.
    if (metres > 0.0f) {
        float allowed = TrafficWayAhead::RoomToMove(*this, metres);
        if (allowed < metres) {
            metres = allowed;
            next = std::min(next, metres / dt);
        }
    }
    speed = next;
    lastGap = found.nearest;
    playerAhead = found.playerAhead;
    playerWait = playerAhead && speed < 1.0f ? playerWait + dt : 0.0f;
    stillTime = speed < 0.1f ? stillTime + dt : 0.0f;
    // How many points of its sampled way the car claims. Something 3.5 path steps ahead gives 3 +
    // 2 = 5 points, an overlap still gives 2, and a clear road gives all of them. A car that has
    // stood longer than kGiveUpTurn claims none. The finite test must come before the cast, as
    // infinity has no size_t value.
    claimed = stillTime > TrafficGiveWay::kGiveUpTurn ? 0
        : std::isfinite(found.nearest)
        ? std::min(pathPoints.size(), static_cast<size_t>(std::max(found.nearest, 0.0f) / kPathStep) + 2)
        : pathPoints.size();
    TrafficGoRound::Update(*this, found);
    TrafficGoRound::Steer(*this, dt);

    Advance(metres);
    TrafficGiveWay::UpdateHolds(*this);
    Place(false);

    TrafficLane* onLane = lane.get();
    // ScanStops treats the end of a lane with nothing after it as a stop line, so the car brakes
    // to a stand just short of it. Once it is there and almost still, it has nowhere to go and
    // asks to be recycled.
    if (onLane && !onLane->Loops() && !NextLane()) {
        float toEnd = onLane->Length() - (distance + FrontExtent());
        if (toEnd < kStopLineGap + kDeadEndSlack && speed < 0.2f) wantsRecycle = true;
    }
}

TrafficLane* TrafficCar::ChooseNext(TrafficLane& from) const
{
    // A loop leads to itself, so the route repeats the lane and the scans see the cars behind come
    // round in front.
    if (from.Loops()) return &from;
    std::vector<TrafficLane*> options = from.NextLanes();
    if (options.empty()) return nullptr;
    if (options.size() == 1) return options.front();
    // A truck with a trailer keeps to the main roads where it can: the side streets' tight
    // corners are where its trailer swings across the other lanes.
    if (trailer) {
        int32_t best = 0;
        for (const TrafficLane* option : options)
            best = std::max(best, option->priority);
        // With priorities 1, 3 and 3 the two lanes of 3 remain, and the choice below is between
        // those.
        std::erase_if(options, [best](const TrafficLane* option) { return option->priority < best; });
        if (options.size() == 1) return options.front();
    }
    return options[static_cast<size_t>(Random::Range(0, static_cast<int>(options.size())))];
}

// Extends the plan until it covers the asked metres from the vehicle's middle. With 30 m left on
// the lane, 100 asked and 40 m lanes beyond, it adds two and covers 110. Lanes already planned are
// kept, so a turn is chosen once and not drawn again each step. A lane that has gone cuts off
// everything after it. At least one lane is planned even when the current one is long enough, so
// NextLane has an answer at its end.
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

// Walks the current lane and then the route, with every position expressed in the current lane's
// coordinates; base is where the lane being scanned starts. At 80 m on a 100 m lane with a front
// extent of 2, the front is at 82. A car 10 m into the next lane is at 110, and with a rear extent
// of 2 its gap is 108 - 82 = 26 m.
void TrafficCar::ScanVehicles(TrafficLane& current, float lookahead, TrafficObstacles& found) const
{
    float front = distance + FrontExtent();
    float base = 0.0f;
    const TrafficLane* onLane = &current;
    for (size_t k = 0; onLane; ++k) {
        for (const TrafficLane::Occupant& occupant : onLane->Occupants()) {
            const TrafficCar* other = occupant.car.get();
            if (other == this || !Usable(other)) continue;
            // The offset turns the other car's distance, which counts on its own lane, into this
            // lane's. A car 3 m into the next lane whose tail is still on this 100 m one has
            // offset 100 and stands at 103 here.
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
        if (after) TrafficGiveWay::ScanMerge(*this, *onLane, *after, end, found);
        if (!after || end - front > lookahead) break;
        base = end;
        onLane = after;
    }
}

void TrafficCar::ScanStops(TrafficLane& current, float lookahead, TrafficObstacles& found)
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
            // A line up to 5 cm behind the bumper still holds the car, so one that stopped a hair
            // over it does not take it as passed.
            if (gap < -0.05f) continue;
            // Leaving the loop here relies on the stops being in order of distance along the lane.
            if (gap > lookahead) break;
            if (!TrafficGiveWay::MayPass(*this, *light, stop.index, gap, line, found)) found.AddLine(gap);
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

bool TrafficCar::IsPlayerPart(const Collider& other) const
{
    const GameObject& object = other.gameObject();
    // The vehicle's own parts are ruled out first, because a child of it may carry one of the tags
    // tested below.
    if (object.transform().IsChildOf(transform())) return false;
    auto tagged = [](const GameObject& o) {
        return o.CompareTag("Player") || o.CompareTag("PlayerTraffic") || o.CompareTag("Trailer");
    };
    if (tagged(object)) return true;
    if (Rigidbody* otherBody = other.attachedRigidbody(); otherBody && tagged(otherBody->gameObject())) return true;
    GameObject* truck = player.get();
    return truck && object.transform().IsChildOf(truck->transform());
}

// Called on both enter and stay: PlaceOn empties the list while a collider may still be inside the
// trigger, and the next stay then notes it again. A collider is listed once, and no more than
// kMostBlockers are held.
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

// Measures each noted collider along two level axes, ahead and to the side of the car. The reach
// is how far the collider extends from its centre along an axis, so centre distance less reach is
// the distance to its near face.
void TrafficCar::ScanPlayer(TrafficObstacles& found) const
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
        if (const auto* solid = dynamic_cast<const BoxCollider*>(collider)) {
            // A box as it lies, not the world-aligned bounds round it, which for a rig at an
            // angle reach well into the next lane.
            const Transform& at = solid->transform();
            toward = at.TransformPoint(solid->center) - position;
            glm::vec3 scale = at.lossyScale();
            // Adds up the three half edges projected on each axis. For a box 12 m long and 2.5 m
            // wide, parallel to a car heading at 45 degrees, this gives the true side reach of
            // 1.25 m, where the world-aligned bounds would give 7.25.
            reachAhead = reachSide = 0.0f;
            for (int axis = 0; axis < 3; ++axis) {
                glm::vec3 local(0.0f);
                local[axis] = solid->size[axis] * 0.5f * std::abs(scale[axis]);
                glm::vec3 half = at.TransformDirection(local);
                reachAhead += std::abs(glm::dot(half, ahead));
                reachSide += std::abs(glm::dot(half, side));
            }
        }
        // For a car 2 m wide the limit is 1 + 0.6 = 1.6 m: a box centred 3 m to the side with a
        // side reach of 1.25 leaves 1.75 and is passed by.
        if (std::abs(glm::dot(toward, side)) - reachSide > width * 0.5f + kSideMargin) continue;
        float gap = glm::dot(toward, ahead) - reachAhead - FrontExtent();
        // Only what lies more than a vehicle length behind the front bumper is dropped. Anything
        // overlapping or alongside counts as a gap of 0.
        if (gap < -length) continue;
        gap = std::max(gap, 0.0f);
        // Only movement away from the car counts. A truck coming towards it is taken as standing,
        // not as having a negative speed.
        float moving = 0.0f;
        if (const Rigidbody* otherBody = collider->attachedRigidbody())
            moving = std::max(0.0f, glm::dot(otherBody->velocity(), ahead));
        found.Add(gap, moving, gap - kVehicleMargin);
        found.playerAhead = true;
    }
}

// Moves along the lanes and hands over at each end. From 99.8 m on a 100 m lane, 0.5 m more gives
// 0.3 on the next lane, and the old lane becomes a tail with offset 100. A rear 5 m back is then
// at -4.7 + 100 = 95.3 there, so the car stays an occupant of it until its rear has passed the
// end. The pass count is bounded, so very short lanes cannot hold the loop for ever.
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
            // Zero of the lane coordinates has moved forward by one lane length, so each tail's
            // offset grows by as much to keep naming the same place.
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
        // The newest tail goes to the front, an order that RoutePoint depends on.
        if (next != current) tails.insert(tails.begin(), { ObjRef<TrafficLane>(current), laneLength });
        distance -= laneLength;
        lane = next;
        next->SetOccupant(*this, 0.0f);
    }
    float rear = distance - RearExtent();
    std::erase_if(tails, [this, rear](const Tail& tail) {
        TrafficLane* behind = tail.lane.get();
        if (!behind) return true;
        // The way has led back to a lane it was leaving. The tail is dropped without
        // RemoveOccupant, because the car still occupies that lane with its front.
        if (behind == lane.get()) return true;
        if (rear + tail.offset < behind->Length()) {
            behind->SetOccupant(*this, tail.offset);
            return false;
        }
        behind->RemoveOccupant(*this);
        return true;
    });
}

// The world point at a coordinate on the current lane, which may lie beyond either end; lane must
// be set. Past the end it walks the route, and beyond the last planned lane it goes on straight.
// Below 0 it takes the first tail whose offset brings it to 0 or more: with tails of 100 m and
// then 50 m, offsets 100 and 150, coordinate -110 is skipped on the first and lands at 40 on the
// second. Before the oldest tail it runs straight back.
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
    // Both axles sit on the path and the body spans the chord between them, so in a bend its
    // middle lies inside the curve, as a real vehicle's does.
    glm::vec3 frontAxle = RoutePoint(distance + half);
    glm::vec3 rearAxle = RoutePoint(distance - half);
    glm::vec3 along = frontAxle - rearAxle;
    position = (frontAxle + rearAxle) * 0.5f;
    forward = glm::dot(along, along) > 1e-8f ? glm::normalize(along) : current->Path().TangentAt(distance);
    // Going round the player's rig: the whole vehicle that much to the left.
    glm::vec3 leftShift(0.0f);
    if (sideShift != 0.0f) {
        glm::vec2 axis = TrafficGeometry::Unit(TrafficGeometry::Flat(forward));
        // A quarter turn to the left on the ground: heading +z shifts the vehicle towards -x when
        // sideShift is positive.
        leftShift = glm::vec3(-axis.y, 0.0f, axis.x) * sideShift;
        position += leftShift;
    }
    Apply(gameObject(), body.get(), position, Math::LookRotation(forward), teleport);
    // Box 0 is the vehicle and box 1, when there is one, the trailer. Shrinking to one first
    // removes the trailer's box from the last step.
    boxes.resize(1);
    boxes[0] = { TrafficGeometry::Flat(position), TrafficGeometry::Unit(TrafficGeometry::Flat(forward)), length * 0.5f,
        width * 0.5f };

    if (GameObject* pulled = trailer.get()) {
        // The trailer may be hitched after the vehicle was switched on.
        Rigidbody* pulledBody = trailerBody.get();
        if (!pulledBody || &pulledBody->gameObject() != pulled) {
            pulledBody = pulled->Get<Rigidbody>();
            trailerBody = pulledBody;
        }
        // The trailer hangs from the kingpin and its axles follow the path behind. At distance 50,
        // with a hitch offset of 2 and a trailer wheelbase of 8, the axles are at coordinate 40,
        // still in the bend that the vehicle has left. The heading runs from the axles to the
        // kingpin, and the same left shift is added to both so that going round does not twist the
        // trailer.
        glm::vec3 kingpin = position - forward * hitchOffset;
        glm::vec3 axles = RoutePoint(distance - hitchOffset - trailerWheelbase) + leftShift;
        glm::vec3 towards = kingpin - axles;
        glm::vec3 heading = glm::dot(towards, towards) > 1e-8f ? glm::normalize(towards) : forward;
        Apply(*pulled, pulledBody, kingpin, Math::LookRotation(heading), teleport);
        boxes.push_back({ TrafficGeometry::Flat(kingpin - heading * (trailerLength * 0.5f)),
            TrafficGeometry::Unit(TrafficGeometry::Flat(heading)), trailerLength * 0.5f, width * 0.5f });
    }
}

void TrafficCar::Paint()
{
    if (paints.empty()) return;
    MeshRenderer* chassis = Chassis();
    if (!chassis || chassis->shape.Empty()) return;
    const glm::vec4& paint = paints[static_cast<size_t>(Random::Range(0, static_cast<int>(paints.size())))];
    // A car that draws the colour it already has keeps its mesh; building one is needed only for a
    // new colour or when there is none yet.
    if (chassis->shape.color == paint && chassis->mesh()) return;
    chassis->shape.color = paint;
    chassis->SetMesh(chassis->shape.Build(gameObject().Path()));
}

} // namespace engine
