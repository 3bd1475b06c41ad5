#include "platform/traffic/TrafficCar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/context/Context.h"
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
#include "platform/traffic/TrafficGrid.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficLight.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckTrailer.h"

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
constexpr float kPathStep = 1.5f; ///< metres between the points of a vehicle's way ahead
constexpr float kPathMargin = 0.2f; ///< metres kept beside a body when ways cross
constexpr float kTieSeconds = 0.3f; ///< arrivals at a crossing this close go by distance, then by id
constexpr float kPlayerYieldSeconds = 1.0f; ///< a player's rig arriving this much later still goes first
constexpr float kGoRoundWait = 3.0f; ///< seconds behind the player's rig before it goes round
constexpr float kGoRoundShift = 3.5f; ///< metres to the left: the other lane
constexpr float kOncomingRoom = 45.0f; ///< metres of the other lane beyond the rig that must be free
constexpr float kGiveUpTurn = 1.5f; ///< seconds standing after which a vehicle's turn at a merge lapses
constexpr float kPlayerRefresh = 2.0f; ///< seconds between looks for the parts of the player's rig
constexpr float kGridMargin = 3.0f; ///< metres a vehicle's ground may grow between two filings
constexpr float kSweepReach = 12.0f; ///< metres ahead over which a trailer's swing is looked at
constexpr float kRigSteps = 2.0f; ///< fixed steps of the rig's motion the traffic keeps clear of

glm::vec2 Flat(const glm::vec3& v) { return { v.x, v.z }; }

glm::vec2 Unit(const glm::vec2& v) { return glm::dot(v, v) > 1e-8f ? glm::normalize(v) : glm::vec2(0.0f, 1.0f); }

/// Whether two boxes overlap (separating axes), each grown by `margin` all round.
bool Overlap(const TrafficCar::Box& a, const TrafficCar::Box& b, float margin = 0.0f)
{
    auto reach = [](const TrafficCar::Box& f, const glm::vec2& direction) {
        glm::vec2 side(f.axis.y, -f.axis.x);
        return std::abs(glm::dot(f.axis, direction)) * f.halfLength + std::abs(glm::dot(side, direction)) * f.halfWidth;
    };
    const glm::vec2 axes[4] { a.axis, glm::vec2(a.axis.y, -a.axis.x), b.axis, glm::vec2(b.axis.y, -b.axis.x) };
    for (const glm::vec2& direction : axes)
        if (std::abs(glm::dot(b.centre - a.centre, direction)) > reach(a, direction) + reach(b, direction) + margin)
            return false;
    return true;
}

/// How deep two boxes, each grown by `margin` all round, overlap along the axis where they
/// overlap least; <= 0: apart.
float OverlapDepth(const TrafficCar::Box& a, const TrafficCar::Box& b, float margin)
{
    auto reach = [](const TrafficCar::Box& f, const glm::vec2& direction) {
        glm::vec2 side(f.axis.y, -f.axis.x);
        return std::abs(glm::dot(f.axis, direction)) * f.halfLength + std::abs(glm::dot(side, direction)) * f.halfWidth;
    };
    const glm::vec2 axes[4] { a.axis, glm::vec2(a.axis.y, -a.axis.x), b.axis, glm::vec2(b.axis.y, -b.axis.x) };
    float least = kInfinity;
    for (const glm::vec2& direction : axes)
        least = std::min(least,
            reach(a, direction) + reach(b, direction) + margin - std::abs(glm::dot(b.centre - a.centre, direction)));
    return least;
}

/// Whether a disc of `radius` about `point` touches `box`.
bool Touches(const TrafficCar::Box& box, const glm::vec2& point, float radius)
{
    glm::vec2 d = point - box.centre;
    float along = std::max(std::abs(glm::dot(d, box.axis)) - box.halfLength, 0.0f);
    float across = std::max(std::abs(box.axis.y * d.x - box.axis.x * d.y) - box.halfWidth, 0.0f);
    return along * along + across * across < radius * radius;
}

void Grow(glm::vec2& low, glm::vec2& high, const TrafficCar::Box& box)
{
    float reach = box.halfLength + box.halfWidth;
    low = glm::min(low, box.centre - reach);
    high = glm::max(high, box.centre + reach);
}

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

/// What all the computer vehicles of a run share: who is driving, and where the player's rig is.
struct TrafficCar::Field {
    struct Part {
        ObjRef<GameObject> root;
        ObjRef<Rigidbody> body;
        glm::vec3 centre { 0.0f }; ///< in the root's frame
        float halfLength = 0.0f;
        float halfWidth = 0.0f;
    };
    std::vector<TrafficCar*> cars;
    ObjRef<GameObject> player;
    std::vector<Part> parts;
    double partsAt = -1.0e9;
    double boxesAt = -1.0e9;
    std::vector<Box> boxes;
    std::vector<Box> ahead; ///< `boxes` with the ground each sweeps in the next steps
    std::vector<Box> scratch;
    std::vector<Box> sensed;
    std::vector<Box> sweep;
    glm::vec2 velocity { 0.0f };
    glm::vec2 low { 0.0f }, high { 0.0f };

    static Field& Get() { return Context::Current().Get<Field>(); }

    TrafficGrid grid;
    bool gridValid = false;
    uint64_t gridStamp = 0;
    std::vector<uint32_t> nearby;

    /// Files every vehicle's ground anew once a step: when `car` comes round again, or after
    /// vehicles came, went or were moved.
    void FileVehicles(TrafficCar& car)
    {
        if (gridValid && car.gridSeen != gridStamp) {
            car.gridSeen = gridStamp;
            return;
        }
        grid.Clear();
        for (size_t i = 0; i < cars.size(); ++i) {
            const TrafficCar* other = cars[i];
            if (other->boxes.empty()) continue;
            glm::vec2 low = other->pathLow, high = other->pathHigh;
            if (other->pathPoints.empty()) {
                low = glm::vec2(std::numeric_limits<float>::max());
                high = -low;
                for (const Box& box : other->boxes)
                    Grow(low, high, box);
            }
            grid.Insert(static_cast<uint32_t>(i), low - kGridMargin, high + kGridMargin);
        }
        gridValid = true;
        car.gridSeen = ++gridStamp;
    }
    /// The vehicles whose ground may reach into the rectangle from `low` to `high`, into `nearby`.
    const std::vector<uint32_t>& Near(const glm::vec2& low, const glm::vec2& high)
    {
        if (!gridValid) {
            nearby.resize(cars.size());
            for (size_t i = 0; i < cars.size(); ++i)
                nearby[i] = static_cast<uint32_t>(i);
        } else {
            grid.Query(low, high, nearby);
        }
        return nearby;
    }

    void AddParts(GameObject& root)
    {
        glm::vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
        for (BoxCollider* box : root.GetAllInChildren<BoxCollider>(false)) {
            if (box->isTrigger || !box->isActiveAndEnabled()) continue;
            const Transform& at = box->transform();
            for (int corner = 0; corner < 8; ++corner) {
                glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
                glm::vec3 local
                    = root.transform().InverseTransformPoint(at.TransformPoint(box->center + sign * box->size));
                low = glm::min(low, local);
                high = glm::max(high, local);
            }
        }
        if (low.x > high.x) return;
        parts.push_back({ ObjRef<GameObject>(&root), ObjRef<Rigidbody>(root.Get<Rigidbody>()), (low + high) * 0.5f,
            (high.z - low.z) * 0.5f, (high.x - low.x) * 0.5f });
    }

    void FindParts(GameObject& truck)
    {
        parts.clear();
        AddParts(truck);
        Scene* scene = truck.GetScene();
        TruckController* controller = truck.Get<TruckController>();
        if (scene && controller)
            for (TruckTrailer* trailer : scene->FindAllOfType<TruckTrailer>())
                if (trailer->isTrailerConnected && trailer->truck.get() == controller) AddParts(trailer->gameObject());
    }

    void Update(GameObject* truck)
    {
        double now = Time::Now();
        if (now == boxesAt && truck == player.get()) return;
        boxesAt = now;
        if (truck != player.get() || now - partsAt > kPlayerRefresh || now < partsAt) {
            player = truck;
            partsAt = now;
            parts.clear();
            if (truck && truck->activeInHierarchy()) FindParts(*truck);
        }
        boxes.clear();
        ahead.clear();
        velocity = glm::vec2(0.0f);
        low = glm::vec2(std::numeric_limits<float>::max());
        high = glm::vec2(-std::numeric_limits<float>::max());
        if (!truck || !truck->activeInHierarchy()) return;
        if (const Rigidbody* body = truck->Get<Rigidbody>()) velocity = Flat(body->velocity());
        for (const Part& part : parts) {
            const GameObject* root = part.root.get();
            if (!root || !root->activeInHierarchy()) continue;
            Box box { Flat(root->transform().TransformPoint(part.centre)), Unit(Flat(root->transform().forward())),
                part.halfLength, part.halfWidth };
            boxes.push_back(box);
            Grow(low, high, box);
            // The rig moves in the physics, after the traffic has: the ground it sweeps until
            // the traffic moves again is as good as taken.
            glm::vec2 moving(0.0f);
            float turning = 0.0f;
            if (const Rigidbody* partBody = part.body.get()) {
                moving = Flat(partBody->velocity());
                turning = std::abs(partBody->angularVelocity().y);
            }
            glm::vec2 sweep = moving * (kRigSteps * std::max(Time::FixedStep(), 0.0f));
            glm::vec2 side(box.axis.y, -box.axis.x);
            // A turning part's ends swing out by its half length times the angle.
            float swing = turning * kRigSteps * std::max(Time::FixedStep(), 0.0f) * box.halfLength;
            Box swept { box.centre + sweep * 0.5f, box.axis,
                box.halfLength + std::abs(glm::dot(sweep, box.axis)) * 0.5f,
                box.halfWidth + std::abs(glm::dot(sweep, side)) * 0.5f + swing };
            ahead.push_back(swept);
            Grow(low, high, swept);
        }
    }
};

const std::vector<TrafficCar*>& TrafficCar::Active() { return Field::Get().cars; }

bool TrafficCar::InRigsWay(float metres) const
{
    const Field& field = Field::Get();
    if (field.boxes.empty()) return false;
    // The ground just ahead of the truck's nose, a little wider than the rig.
    const Box& truck = field.boxes.front();
    Box ahead { truck.centre + truck.axis * (truck.halfLength + metres * 0.5f), truck.axis, metres * 0.5f,
        truck.halfWidth + kPathMargin };
    for (const Box& own : boxes)
        if (Overlap(own, ahead)) return true;
    return false;
}

const std::vector<TrafficCar::Box>& TrafficCar::PlayerBoxes()
{
    Field& field = Field::Get();
    return field.boxes;
}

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
    if (fieldSlot < 0) {
        auto& cars = Field::Get().cars;
        fieldSlot = static_cast<int>(cars.size());
        cars.push_back(this);
        Field::Get().gridValid = false;
    }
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
    if (fieldSlot >= 0) {
        auto& cars = Field::Get().cars;
        size_t slot = static_cast<size_t>(fieldSlot);
        if (slot < cars.size() && cars[slot] == this) {
            cars[slot] = cars.back();
            cars[slot]->fieldSlot = fieldSlot;
            cars.pop_back();
        }
        Field::Get().gridValid = false;
        fieldSlot = -1;
    }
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
    playerWait = 0.0f;
    stillTime = 0.0f;
    sideShift = 0.0f;
    sideTarget = 0.0f;
    placed = true;
    // Its way is sampled afresh when it next drives; until then others see only its body.
    pathPoints.clear();
    pathAxes.clear();
    claimed = 0;
    Field::Get().gridValid = false;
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
    Field::Get().FileVehicles(*this);
    float lookahead = kLookahead + speed * kLookaheadSeconds;
    PlanRoute(current, FrontExtent() + lookahead);

    float desired = current.SpeedLimitMetres() * driver.speedFactor * speedVariation;
    Obstacles found { driver, speed, desired, CarFollowing::FreeAcceleration(speed, desired, driver) };
    for (Hold& hold : holds)
        hold.confirmed = false;
    ScanVehicles(current, lookahead, found);
    ScanStops(current, lookahead, found);
    SamplePath();
    ScanTraffic(found);
    ScanTrailerSweep(found);
    ScanPlayerBoxes(found);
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
    // Whatever the rules said, never into another vehicle or the player's rig: a step that
    // would make its body or trailer overlap one is cut short.
    if (metres > 0.0f) {
        float allowed = RoomToMove(metres);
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
    claimed = stillTime > kGiveUpTurn ? 0
        : std::isfinite(found.nearest)
        ? std::min(pathPoints.size(), static_cast<size_t>(std::max(found.nearest, 0.0f) / kPathStep) + 2)
        : pathPoints.size();
    UpdateGoRound(found);
    if (sideShift != sideTarget) {
        // Across at a pace that looks like steering: more while rolling.
        float step = (0.3f + 0.35f * speed) * dt;
        sideShift
            = sideTarget > sideShift ? std::min(sideTarget, sideShift + step) : std::max(sideTarget, sideShift - step);
    }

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
            // One that stands held by something else gives up its turn; its body still counts.
            if (other->speed < 0.5f && other->stillTime > kGiveUpTurn) continue;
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

void TrafficCar::SamplePath()
{
    float front = distance + FrontExtent();
    float reach = std::clamp(10.0f + speed * 2.5f, 12.0f, 45.0f);
    size_t count = static_cast<size_t>(reach / kPathStep) + 1;
    pathPoints.resize(count);
    pathAxes.resize(count);
    for (size_t i = 0; i < count; ++i)
        pathPoints[i] = Flat(RoutePoint(front + static_cast<float>(i) * kPathStep));
    for (size_t i = 0; i < count; ++i) {
        glm::vec2 along = i + 1 < count ? pathPoints[i + 1] - pathPoints[i] : pathPoints[i] - pathPoints[i - 1];
        pathAxes[i] = Unit(along);
    }
    if (sideShift != 0.0f || sideTarget != 0.0f) {
        // Where it will be: from the shift it has now towards the one it is heading for.
        for (size_t i = 0; i < count; ++i) {
            float t = std::min(1.0f, static_cast<float>(i) * kPathStep / 10.0f);
            float shift = sideShift + (sideTarget - sideShift) * t;
            pathPoints[i] += glm::vec2(pathAxes[i].y, -pathAxes[i].x) * -shift;
        }
    }
    claimed = count;
    pathLow = glm::vec2(std::numeric_limits<float>::max());
    pathHigh = -pathLow;
    for (const glm::vec2& point : pathPoints) {
        pathLow = glm::min(pathLow, point);
        pathHigh = glm::max(pathHigh, point);
    }
    for (const Box& box : boxes)
        Grow(pathLow, pathHigh, box);
}

glm::vec2 TrafficCar::PathPointAt(float metres) const
{
    float index = std::max(metres, 0.0f) / kPathStep;
    size_t i = std::min(static_cast<size_t>(index), pathPoints.size() - 1);
    return pathPoints[i] + pathAxes[i] * ((index - static_cast<float>(i)) * kPathStep);
}

TrafficCar::Box TrafficCar::SweptBox(float from, float to) const
{
    glm::vec2 a = PathPointAt(from), b = PathPointAt(to);
    size_t i = std::min(static_cast<size_t>(std::max(from, 0.0f) / kPathStep), pathPoints.size() - 1);
    glm::vec2 axis = glm::distance(a, b) > 1e-3f ? Unit(b - a) : pathAxes[i];
    return { (a + b) * 0.5f, axis, std::max(glm::distance(a, b) * 0.5f, 0.01f), width * 0.5f + kPathMargin };
}

TrafficCar::Box TrafficCar::PathBox(size_t i) const
{
    return { pathPoints[i], pathAxes[i], kPathStep * 0.5f, width * 0.5f + kPathMargin };
}

void TrafficCar::ScanTraffic(Obstacles& found) const
{
    const Field& field = Field::Get();
    if (pathPoints.empty()) return;
    const float mine = width * 0.5f + kPathMargin;
    const glm::vec2 low = pathLow - 2.0f;
    const glm::vec2 high = pathHigh + 2.0f;
    const glm::vec2 heading = Unit(Flat(forward));
    const float myTime = 1.0f / std::max(speed, 1.0f);
    for (uint32_t slot : Field::Get().Near(low, high)) {
        const TrafficCar* other = field.cars[slot];
        if (other == this || other->boxes.empty()) continue;
        glm::vec2 otherLow = other->pathLow, otherHigh = other->pathHigh;
        if (other->pathPoints.empty()) {
            otherLow = glm::vec2(std::numeric_limits<float>::max());
            otherHigh = -otherLow;
            for (const Box& box : other->boxes)
                Grow(otherLow, otherHigh, box);
        }
        if (otherHigh.x < low.x || otherLow.x > high.x || otherHigh.y < low.y || otherLow.y > high.y) continue;
        // Its body on my way: stop short of it, whatever the rule.
        glm::vec2 bodyLow(std::numeric_limits<float>::max()), bodyHigh(-std::numeric_limits<float>::max());
        for (const Box& box : other->boxes)
            Grow(bodyLow, bodyHigh, box);
        const float probeReach = kPathStep * 0.5f + mine;
        bodyLow -= probeReach;
        bodyHigh += probeReach;
        size_t hit = pathPoints.size();
        for (size_t i = 0; i < pathPoints.size() && hit == pathPoints.size(); ++i) {
            const glm::vec2& at = pathPoints[i];
            if (at.x < bodyLow.x || at.x > bodyHigh.x || at.y < bodyLow.y || at.y > bodyHigh.y) continue;
            Box probe = PathBox(i);
            for (const Box& box : other->boxes)
                if (Overlap(probe, box)) {
                    hit = i;
                    break;
                }
        }
        float bodyGap = kInfinity;
        if (hit < pathPoints.size()) {
            // Where exactly in that point's stretch the front meets it, so that a queue stands
            // at its own gap: the stretch the front sweeps from the last clear point on grows
            // until it touches.
            float low = std::max(0.0f, (static_cast<float>(hit) - 0.5f) * kPathStep);
            float high = (static_cast<float>(hit) + 0.5f) * kPathStep;
            const float clearFrom = low;
            auto sweptTouches = [&](float to) {
                Box swept = SweptBox(clearFrom, to);
                for (const Box& box : other->boxes)
                    if (Overlap(swept, box)) return true;
                return false;
            };
            // A chord across a bend may miss what the point's own box found: then the near end.
            if (!sweptTouches(high)) high = low;
            for (int halving = 0; halving < 8 && high > low; ++halving) {
                float middle = (low + high) * 0.5f;
                (sweptTouches(middle) ? high : low) = middle;
            }
            bodyGap = low;
            float along = std::max(0.0f, glm::dot(Unit(Flat(other->forward)), heading)) * other->speed;
            found.AddVehicle(bodyGap, along, distance + FrontExtent() + bodyGap);
        }
        // Our ways cross ahead: the first to get there goes first.
        const float theirs = other->width * 0.5f + kPathMargin;
        const float apart = (mine + theirs) * (mine + theirs);
        const size_t their = other->AIController ? std::min(other->claimed, other->pathPoints.size()) : 0;
        const glm::vec2 wayLow = otherLow - (mine + theirs), wayHigh = otherHigh + (mine + theirs);
        for (size_t i = 0; i < pathPoints.size(); ++i) {
            float mineAt = static_cast<float>(i) * kPathStep;
            if (mineAt >= bodyGap) break;
            const glm::vec2& at = pathPoints[i];
            if (at.x < wayLow.x || at.x > wayHigh.x || at.y < wayLow.y || at.y > wayHigh.y) continue;
            size_t j = 0;
            for (; j < their; ++j) {
                glm::vec2 d = pathPoints[i] - other->pathPoints[j];
                if (glm::dot(d, d) < apart) break;
            }
            if (j == their) continue;
            float theirAt = static_cast<float>(j) * kPathStep;
            float myArrival = mineAt * myTime;
            float theirArrival = theirAt / std::max(other->speed, 1.0f);
            bool theyFirst = theirArrival < myArrival - kTieSeconds
                || (std::abs(theirArrival - myArrival) <= kTieSeconds
                    && (theirAt < mineAt || (theirAt == mineAt && other->Id().index < Id().index)));
            if (theyFirst) {
                float gap = std::max(0.0f, (static_cast<float>(i) - 1.0f) * kPathStep);
                found.Add(gap, 0.0f, gap);
            }
            break;
        }
    }
}

void TrafficCar::ScanTrailerSweep(Obstacles& found) const
{
    // A trailer cuts inside its truck's way on a bend: where it will be over the next metres
    // must be free too, or the truck stops short before it swings into someone.
    if (!trailer || boxes.size() < 2) return;
    const Field& field = Field::Get();
    std::vector<Box>& future = Field::Get().sweep;
    const float reach = std::min(kSweepReach, found.nearest);
    const std::vector<uint32_t>& near = Field::Get().Near(pathLow - kSweepReach, pathHigh + kSweepReach);
    for (float ahead = kPathStep; ahead <= reach; ahead += kPathStep) {
        BoxesAt(distance + ahead, sideShift, future);
        const Box& swung = future.back();
        bool hit = false;
        for (uint32_t slot : near) {
            const TrafficCar* other = field.cars[slot];
            if (other == this || other->boxes.empty()) continue;
            glm::vec2 d = Flat(other->position) - swung.centre;
            float near = swung.halfLength + other->length + other->RearExtent() + 2.0f;
            if (glm::dot(d, d) > near * near) continue;
            for (const Box& box : other->boxes)
                // One it already touches does not hold it: moving on is how they part.
                if (Overlap(swung, box) && !Overlap(boxes.back(), box)) hit = true;
            if (hit) break;
        }
        for (const Box& box : field.ahead)
            if (Overlap(swung, box, kPathMargin) && !Overlap(boxes.back(), box)) hit = true;
        if (hit) {
            float gap = std::max(0.0f, ahead - kPathStep);
            found.Add(gap + driver.minimumGap * 0.5f, 0.0f, gap);
            return;
        }
    }
}

void TrafficCar::ScanPlayerBoxes(Obstacles& found)
{
    Field& field = Field::Get();
    field.Update(player.get());
    if (field.boxes.empty() || pathPoints.empty()) return;
    const glm::vec2 low = pathLow - 30.0f;
    const glm::vec2 high = pathHigh + 30.0f;
    if (field.high.x < low.x || field.low.x > high.x || field.high.y < low.y || field.low.y > high.y) return;
    const glm::vec2 heading = Unit(Flat(forward));
    // The rig itself on my way.
    float bodyGap = kInfinity;
    for (size_t i = 0; i < pathPoints.size() && !std::isfinite(bodyGap); ++i) {
        Box probe = PathBox(i);
        for (const Box& box : field.ahead)
            if (Overlap(probe, box, 0.3f)) {
                bodyGap = std::max(0.0f, (static_cast<float>(i) - 0.5f) * kPathStep);
                break;
            }
    }
    if (std::isfinite(bodyGap)) {
        float along = std::max(0.0f, glm::dot(field.velocity, heading));
        found.Add(bodyGap, along, bodyGap - 0.1f);
        found.playerAhead = true;
    }
    // Where the rig is heading in the next seconds: give way to it unless it would come
    // through me first (then keeping on gets me out of its way).
    float rigSpeed = glm::length(field.velocity);
    if (rigSpeed < 1.0f) return;
    const Box& truck = field.boxes.front();
    glm::vec2 direction = field.velocity / rigSpeed;
    glm::vec2 nose = truck.centre + direction * truck.halfLength;
    const float mine = width * 0.5f + kPathMargin;
    const float reach = mine + truck.halfWidth + kPathMargin;
    for (int k = 0; k <= 10; ++k) {
        float seconds = static_cast<float>(k) * 0.25f;
        glm::vec2 there = nose + field.velocity * seconds;
        for (const Box& own : boxes)
            if (Touches(own, there, truck.halfWidth + kPathMargin)) return;
        for (size_t i = 0; i < pathPoints.size(); ++i) {
            float mineAt = static_cast<float>(i) * kPathStep;
            if (mineAt >= bodyGap) break;
            glm::vec2 d = pathPoints[i] - there;
            if (glm::dot(d, d) >= reach * reach) continue;
            if (seconds < mineAt / std::max(speed, 1.0f) + kPlayerYieldSeconds) {
                float gap = std::max(0.0f, (static_cast<float>(i) - 1.0f) * kPathStep);
                found.Add(gap, 0.0f, gap);
                found.playerAhead = true;
            }
            return;
        }
    }
}

bool TrafficCar::SideClear(float shift, float from, float to) const
{
    const Field& field = Field::Get();
    const float radius = width * 0.5f + 0.5f;
    // What its sensor holds of the rig counts too: a part the boxes do not show is still there.
    std::vector<Box>& sensed = Field::Get().sensed;
    sensed.clear();
    for (const ObjRef<Collider>& known : blockers)
        if (const Collider* collider = known.get(); collider && collider->isActiveAndEnabled()) {
            Bounds bounds = collider->bounds();
            sensed.push_back({ Flat(bounds.center), { 0.0f, 1.0f }, bounds.extents.z, bounds.extents.x });
        }
    for (float at = from; at <= to; at += 2.0f) {
        glm::vec3 point = RoutePoint(at);
        glm::vec3 ahead = RoutePoint(at + 1.0f) - point;
        glm::vec2 axis = Unit(Flat(ahead));
        glm::vec2 spot = Flat(point) - glm::vec2(axis.y, -axis.x) * shift;
        for (const Box& box : field.boxes)
            if (Touches(box, spot, radius)) return false;
        for (const Box& box : sensed)
            if (Touches(box, spot, radius)) return false;
        for (const TrafficCar* other : field.cars) {
            if (other == this) continue; // a vehicle nobody drives stands there all the same
            glm::vec2 d = Flat(other->position) - spot;
            float near = other->RearExtent() + other->length + radius;
            if (glm::dot(d, d) > near * near) continue;
            for (const Box& box : other->boxes)
                if (Touches(box, spot, radius)) return false;
        }
    }
    return true;
}

bool TrafficCar::LaneBeside(float shift, float from, float to) const
{
    // Only onto road: every few metres of the way round some other lane runs under it.
    const TrafficLane* own = lane.get();
    for (float at = from; at <= to + 0.01f; at += std::max((to - from) / 4.0f, 1.0f)) {
        glm::vec3 point = RoutePoint(at);
        glm::vec2 axis = Unit(Flat(RoutePoint(at + 1.0f) - point));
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

void TrafficCar::UpdateGoRound(const Obstacles& found)
{
    const Field& field = Field::Get();
    if (sideTarget == 0.0f) {
        if (playerWait < kGoRoundWait || !std::isfinite(found.nearest)) return;
        // Past the whole rig, with room to pull in again.
        float rig = 0.0f;
        const glm::vec2 heading = Unit(Flat(forward));
        for (const Box& box : field.boxes) {
            float beyond = glm::dot(box.centre - Flat(position), heading) + box.halfLength + box.halfWidth;
            rig = std::max(rig, beyond);
        }
        float front = distance + FrontExtent();
        float past = std::max(rig - FrontExtent(), found.nearest) + length + 6.0f;
        if (!LaneBeside(kGoRoundShift, front, front + past)) return;
        if (!SideClear(kGoRoundShift, distance - RearExtent(), front + past + kOncomingRoom)) return;
        sideTarget = kGoRoundShift;
        goRoundUntil = odometer + past;
        playerWait = 0.0f;
        return;
    }
    if (odometer < goRoundUntil) return;
    // Back into its lane once its whole length there is clear of the rig.
    if (SideClear(0.0f, distance - RearExtent(), distance + FrontExtent() + 6.0f)) sideTarget = 0.0f;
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

void TrafficCar::BoxesAt(float coordinate, float shift, std::vector<Box>& out) const
{
    out.clear();
    float half = wheelbase * 0.5f;
    glm::vec3 frontAxle = RoutePoint(coordinate + half);
    glm::vec3 rearAxle = RoutePoint(coordinate - half);
    glm::vec3 along = frontAxle - rearAxle;
    glm::vec3 middle = (frontAxle + rearAxle) * 0.5f;
    glm::vec2 axis = Unit(Flat(along));
    glm::vec2 left(-axis.y, axis.x);
    glm::vec2 centre = Flat(middle) + left * shift;
    out.push_back({ centre, axis, length * 0.5f, width * 0.5f });
    if (trailer) {
        glm::vec2 kingpin = centre - axis * hitchOffset;
        glm::vec2 axles = Flat(RoutePoint(coordinate - hitchOffset - trailerWheelbase)) + left * shift;
        glm::vec2 heading = Unit(kingpin - axles);
        out.push_back({ kingpin - heading * (trailerLength * 0.5f), heading, trailerLength * 0.5f, width * 0.5f });
    }
}

float TrafficCar::RoomToMove(float metres) const
{
    const Field& field = Field::Get();
    std::vector<Box>& trial = Field::Get().scratch;
    float reach = length + RearExtent() + metres + 2.0f;
    // How deep the boxes of one overlap the other's, grown by a margin (<= 0: apart).
    auto depth = [](const std::vector<Box>& mine, const std::vector<Box>& theirs) {
        float deepest = -kInfinity;
        for (const Box& a : mine)
            for (const Box& b : theirs)
                deepest = std::max(deepest, OverlapDepth(a, b, 0.05f));
        return deepest;
    };
    float tried = metres;
    // Its own ground holds its body; a step of under a metre stays within a little more.
    const std::vector<uint32_t>& near = Field::Get().Near(pathLow - (metres + 1.0f), pathHigh + (metres + 1.0f));
    for (int attempt = 0; attempt < 4; ++attempt) {
        float shift = sideShift; // the shift moves after the step; its own room is looked at by SideClear
        BoxesAt(distance + tried, shift, trial);
        bool blocked = false;
        for (uint32_t slot : near) {
            const TrafficCar* other = field.cars[slot];
            if (other == this || other->boxes.empty()) continue;
            glm::vec2 d = Flat(other->position) - Flat(position);
            float near = reach + other->length + other->RearExtent();
            if (glm::dot(d, d) > near * near) continue;
            // Already that close (placed so, or it came into me): a step that goes no deeper
            // is allowed, so that it can get out again.
            float now = depth(boxes, other->boxes);
            float then = depth(trial, other->boxes);
            if (then > 0.0f && then > now + 1e-4f) {
                blocked = true;
                break;
            }
        }
        // The rig where it will be by the time it has moved too; once in that ground already
        // (the rig came at it), only never into the rig itself.
        if (!blocked && !field.boxes.empty()) {
            float now = depth(boxes, field.boxes);
            if (now > 0.0f) {
                blocked = depth(trial, field.boxes) > now + 1e-4f;
            } else {
                const std::vector<Box>& rig = depth(boxes, field.ahead) > 0.0f ? field.boxes : field.ahead;
                blocked = depth(trial, rig) > 0.0f;
            }
        }
        if (!blocked) return tried;
        tried *= 0.5f;
    }
    return 0.0f;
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
    // Going round the player's rig: the whole vehicle that much to the left.
    glm::vec3 leftShift(0.0f);
    if (sideShift != 0.0f) {
        glm::vec2 axis = Unit(Flat(forward));
        leftShift = glm::vec3(-axis.y, 0.0f, axis.x) * sideShift;
        position += leftShift;
    }
    Apply(gameObject(), body.get(), position, Math::LookRotation(forward), teleport);
    boxes.resize(1);
    boxes[0] = { Flat(position), Unit(Flat(forward)), length * 0.5f, width * 0.5f };

    if (GameObject* pulled = trailer.get()) {
        // The trailer may be hitched after the vehicle was switched on.
        Rigidbody* pulledBody = trailerBody.get();
        if (!pulledBody || &pulledBody->gameObject() != pulled) {
            pulledBody = pulled->Get<Rigidbody>();
            trailerBody = pulledBody;
        }
        glm::vec3 kingpin = position - forward * hitchOffset;
        glm::vec3 axles = RoutePoint(distance - hitchOffset - trailerWheelbase) + leftShift;
        glm::vec3 towards = kingpin - axles;
        glm::vec3 heading = glm::dot(towards, towards) > 1e-8f ? glm::normalize(towards) : forward;
        Apply(*pulled, pulledBody, kingpin, Math::LookRotation(heading), teleport);
        boxes.push_back({ Flat(kingpin - heading * (trailerLength * 0.5f)), Unit(Flat(heading)), trailerLength * 0.5f,
            width * 0.5f });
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
