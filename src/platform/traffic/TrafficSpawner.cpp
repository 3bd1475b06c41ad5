#include "platform/traffic/TrafficSpawner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficLight.h"

namespace engine {

REGISTER_COMPONENT(TrafficSpawner)

namespace {

constexpr float kLeaveMargin = 20.0f; ///< metres past the radius before a vehicle counts as gone
constexpr float kJunctionApproach = 15.0f; ///< metres before a stop line where none appears
constexpr float kSpawnGap = 6.0f; ///< metres kept free before and behind a new vehicle on its lane
constexpr float kFootprintMargin = 1.0f; ///< metres between a new vehicle and any other
constexpr int kAttempts = 16;
constexpr float kTrapAhead = 8.0f; ///< metres ahead of the rig's nose where a standing vehicle holds it
constexpr float kTrapReach = 30.0f; ///< metres from the rig within which a standing vehicle may hold it in
constexpr float kCloseSight = 12.0f; ///< metres about the camera that count as seen, whichever way
constexpr float kFarSight = 400.0f; ///< metres beyond which nothing counts as seen
constexpr float kSightCosine = 0.55f; ///< about 57° either side of the camera's heading

/// A vehicle's ground plan: a rectangle about `centre` along `axis`.
struct Footprint {
    glm::vec2 centre { 0.0f };
    glm::vec2 axis { 0.0f, 1.0f };
    float halfLength = 0.0f;
    float halfWidth = 0.0f;
};

glm::vec2 Flat(const glm::vec3& v) { return { v.x, v.z }; }

glm::vec2 Unit(const glm::vec2& v) { return glm::dot(v, v) > 1e-8f ? glm::normalize(v) : glm::vec2(0.0f, 1.0f); }

float Reach(const Footprint& f, const glm::vec2& direction)
{
    glm::vec2 side(f.axis.y, -f.axis.x);
    return std::abs(glm::dot(f.axis, direction)) * f.halfLength + std::abs(glm::dot(side, direction)) * f.halfWidth;
}

bool Overlap(const Footprint& a, const Footprint& b, float margin)
{
    const std::array<glm::vec2, 4> axes { a.axis, glm::vec2(a.axis.y, -a.axis.x), b.axis,
        glm::vec2(b.axis.y, -b.axis.x) };
    for (const glm::vec2& direction : axes)
        if (std::abs(glm::dot(b.centre - a.centre, direction)) > Reach(a, direction) + Reach(b, direction) + margin)
            return false;
    return true;
}

/// The body and, with one, the trailer of a vehicle where it stands.
std::vector<Footprint> FootprintsOf(const TrafficCar& car)
{
    std::vector<Footprint> prints;
    prints.push_back({ Flat(car.Position()), Unit(Flat(car.Forward())), car.length * 0.5f, car.width * 0.5f });
    if (const GameObject* pulled = car.trailer.get()) {
        glm::vec2 axis = Unit(Flat(pulled->transform().forward()));
        glm::vec2 kingpin = Flat(pulled->transform().position());
        prints.push_back(
            { kingpin - axis * (car.trailerLength * 0.5f), axis, car.trailerLength * 0.5f, car.width * 0.5f });
    }
    return prints;
}

/// The same for a vehicle about to be put `at` metres along `path`.
std::vector<Footprint> FootprintsAt(const TrafficCar& car, const LanePath& path, float at)
{
    std::vector<Footprint> prints;
    prints.push_back(
        { Flat(path.PositionAt(at)), Unit(Flat(path.TangentAt(at))), car.length * 0.5f, car.width * 0.5f });
    if (car.trailer) {
        float middle = at - car.hitchOffset - car.trailerLength * 0.5f;
        prints.push_back({ Flat(path.PositionAt(middle)), Unit(Flat(path.TangentAt(middle))), car.trailerLength * 0.5f,
            car.width * 0.5f });
    }
    return prints;
}

} // namespace

struct TrafficSpawner::Spot {
    TrafficLane* lane = nullptr;
    float distance = 0.0f;
    float speed = 0.0f;
};

void TrafficSpawner::Reflect(Reflector& r)
{
    r.Field("templates", templates);
    r.Field("maxVehicles", maxVehicles);
    r.Field("density", density);
    r.Field("spawnRadius", spawnRadius);
    r.Field("minSpawnDistance", minSpawnDistance);
    r.Field("minSpawnInView", minSpawnInView);
    r.Field("interval", interval);
    r.Field("sensorIgnores", sensorIgnores);
    r.Field("container", container);
    r.Field("created", created);
    r.Field("recycled", recycled);
    r.Field("playerWaitLimit", playerWaitLimit);
    r.Field("jamLimit", jamLimit);
    r.Field("standAheadLimit", standAheadLimit);
    r.Field("playerWaitInView", playerWaitInView);
    r.Field("viewer", viewer);
}

bool TrafficSpawner::InView(const glm::vec3& point) const
{
    const GameObject* eye = viewer.get();
    const Transform& from = eye ? eye->transform() : transform();
    glm::vec3 d = point - from.position();
    float away = glm::length(d);
    if (away < kCloseSight) return true;
    if (away > kFarSight) return false;
    glm::vec3 look = from.forward();
    glm::vec2 flat(look.x, look.z);
    glm::vec2 toward(d.x, d.z);
    if (glm::dot(flat, flat) < 1e-6f || glm::dot(toward, toward) < 1e-6f) return true;
    return glm::dot(glm::normalize(flat), glm::normalize(toward)) > kSightCosine;
}

void TrafficSpawner::OnStart()
{
    if (maxVehicles > kMostVehicles) {
        Log::Warn("traffic: {}: maxVehicles {} is cut to {}", gameObject().Path(), maxVehicles, kMostVehicles);
        maxVehicles = kMostVehicles;
    }
    // The lanes keep traffic apart; the physics need not look at traffic against traffic.
    int layer = Layers::NameToLayer("Traffic");
    if (layer >= 0) Physics::IgnoreLayerCollision(layer, layer);
    // A sensor tested against the roads, terrain and buildings it lies on would cost an exact
    // test each step for every one of them, and find no truck there.
    if (int sensor = Layers::NameToLayer(kSensorLayer); sensor >= 0) {
        Physics::IgnoreLayerCollision(sensor, sensor);
        if (layer >= 0) Physics::IgnoreLayerCollision(sensor, layer);
        for (const std::string& name : sensorIgnores)
            if (int ignored = Layers::NameToLayer(name); ignored >= 0) Physics::IgnoreLayerCollision(sensor, ignored);
    }
    Pass();
}

void TrafficSpawner::OnFixedStep()
{
    timer += Time::Delta();
    if (timer < interval) return;
    timer = 0.0f;
    Pass();
}

GameObject* TrafficSpawner::Container()
{
    if (GameObject* found = container.get()) return found;
    Scene* scene = gameObject().GetScene();
    if (!scene) return nullptr;
    GameObject* found = scene->Find(kContainerName);
    if (!found) found = scene->CreateObject(kContainerName);
    container = found;
    return found;
}

std::vector<TrafficCar*> TrafficSpawner::Vehicles() const
{
    std::vector<TrafficCar*> found;
    const GameObject* box = container.get();
    if (!box) return found;
    for (size_t i = 0; i < box->ChildCount(); ++i) {
        GameObject* child = box->Child(i);
        if (child->IsDestroying()) continue;
        if (TrafficCar* car = child->Get<TrafficCar>()) found.push_back(car);
    }
    return found;
}

int32_t TrafficSpawner::CountAround() const
{
    glm::vec3 centre = transform().position();
    int32_t count = 0;
    for (const TrafficCar* car : Vehicles())
        if (car->isActiveAndEnabled() && glm::distance(car->Position(), centre) <= spawnRadius) ++count;
    return count;
}

std::vector<TrafficSpawner::NearbyLane> TrafficSpawner::LanesAround(float& total) const
{
    glm::vec3 centre = transform().position();
    std::vector<NearbyLane> lanes;
    total = 0.0f;
    for (TrafficLane* lane : TrafficLane::Active()) {
        if (lane->gameObject().GetScene() != gameObject().GetScene()) continue;
        float within = lane->Path().LengthWithin(centre, spawnRadius);
        if (within <= 0.0f) continue;
        lanes.push_back({ lane, within });
        total += within;
    }
    return lanes;
}

int32_t TrafficSpawner::TargetCount() const
{
    float total = 0.0f;
    LanesAround(total);
    return TargetFor(total);
}

int32_t TrafficSpawner::TargetFor(float laneMetres) const
{
    float wanted = std::floor(std::max(density, 0.0f) * laneMetres / 1000.0f);
    return static_cast<int32_t>(std::min(wanted, static_cast<float>(std::max(maxVehicles, 0))));
}

TrafficCar* TrafficSpawner::MakeVehicle()
{
    if (templates.empty()) return nullptr;
    const std::string& name = templates[static_cast<size_t>(Random::Range(0, static_cast<int>(templates.size())))];
    GameObject* original = Templates::Load(name);
    GameObject* box = Container();
    if (!original || !box) return nullptr;
    GameObject* copy = gameObject().GetScene()->Clone(*original, box);
    TrafficCar* car = copy->Get<TrafficCar>();
    if (!car) {
        Scene::Destroy(copy);
        return nullptr;
    }
    // Out of the player's reach a vehicle needs no physics.
    car->physicsRange = TrafficCar::kFarPhysics;
    ++created;
    return car;
}

void TrafficSpawner::Pass()
{
    if (!Container()) return;
    glm::vec3 centre = transform().position();
    if (!viewer)
        if (Scene* scene = gameObject().GetScene()) viewer = scene->FindWithTag("MainCamera");
    float total = 0.0f;
    std::vector<NearbyLane> lanes = LanesAround(total);
    int32_t target = TargetFor(total);

    // Inside the radius they count; just past its edge they may stay until needed elsewhere;
    // far off, stranded or switched off they are free to move.
    std::vector<TrafficCar*> vehicles = Vehicles();
    std::vector<TrafficCar*> active;
    std::vector<TrafficCar*> gone;
    std::vector<TrafficCar*> edge;
    std::vector<TrafficCar*> parked;
    int32_t inside = 0;
    for (TrafficCar* car : vehicles) {
        if (!car->gameObject().activeInHierarchy() || !car->enabled()) {
            parked.push_back(car);
            continue;
        }
        active.push_back(car);
        float away = glm::distance(car->Position(), centre);
        // Held by the player's rig or standing in a jam: taken away, but only where the player
        // cannot see it go (in view a vehicle held by the rig goes round it). The exceptions: a
        // vehicle that has stood long just in front of the rig's nose (the rig cannot get past
        // it, and nothing else will move it), and one held by the rig so long that the rig may
        // be waiting on it in turn.
        bool stuck = ((car->PlayerWait() > playerWaitLimit || car->StillTime() > jamLimit) && !InView(car->Position()))
            || car->PlayerWait() > playerWaitInView
            || (car->StillTime() > standAheadLimit && away < kTrapReach && car->InRigsWay(kTrapAhead));
        if (!car->lane || away > spawnRadius + kLeaveMargin || (car->wantsRecycle && away >= minSpawnDistance))
            gone.push_back(car);
        else if (stuck) {
            // Out of sight: taken away now, and put back wherever there is room.
            car->gameObject().SetActive(false);
            parked.insert(parked.begin(), car);
        } else if (away > spawnRadius)
            edge.push_back(car);
        else
            ++inside;
    }

    int32_t missing = target - inside;
    auto place = [&](TrafficCar& car) {
        Spot spot;
        if (missing <= 0 || !FindSpot(car, lanes, total, active, spot)) return false;
        if (!car.gameObject().activeSelf()) car.gameObject().SetActive(true);
        car.SetEnabled(true);
        car.PlaceOn(*spot.lane, spot.distance, spot.speed);
        if (std::find(active.begin(), active.end(), &car) == active.end()) active.push_back(&car);
        --missing;
        return true;
    };
    for (TrafficCar* car : gone)
        if (place(*car))
            ++recycled;
        else // nowhere to go: switched off until a place comes free
            car->gameObject().SetActive(false);
    for (TrafficCar* car : edge)
        if (missing > 0 && place(*car)) ++recycled;
    for (TrafficCar* car : parked)
        if (missing > 0 && place(*car)) ++recycled;
    while (missing > 0 && static_cast<int32_t>(vehicles.size()) < maxVehicles) {
        TrafficCar* car = MakeVehicle();
        if (!car) break;
        vehicles.push_back(car);
        if (!place(*car)) {
            car->gameObject().SetActive(false);
            break;
        }
    }
}

bool TrafficSpawner::FindSpot(const TrafficCar& car, const std::vector<NearbyLane>& lanes, float total,
    const std::vector<TrafficCar*>& others, Spot& spot) const
{
    if (lanes.empty() || total <= 0.0f) return false;
    glm::vec3 centre = transform().position();
    std::vector<std::vector<Footprint>> standing;
    standing.reserve(others.size());
    for (const TrafficCar* other : others)
        if (other != &car && other->isActiveAndEnabled()) standing.push_back(FootprintsOf(*other));

    // A truck with a trailer is put on the main roads when there are some about.
    int32_t leastPriority = 0;
    if (car.trailer)
        for (const NearbyLane& nearby : lanes)
            leastPriority = std::max(leastPriority, nearby.lane->priority);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        float pick = Random::Range(0.0f, total);
        const NearbyLane* chosen = &lanes.back();
        for (const NearbyLane& nearby : lanes) {
            if (pick <= nearby.length) {
                chosen = &nearby;
                break;
            }
            pick -= nearby.length;
        }
        TrafficLane& lane = *chosen->lane;
        if (lane.priority < leastPriority) continue;
        const LanePath& path = lane.Path();
        float length = path.Length();
        float at = Random::Range(0.0f, length);
        glm::vec3 there = path.PositionAt(at);
        float away = glm::distance(there, centre);
        if (away < minSpawnDistance || away > spawnRadius) continue;
        if (away < minSpawnInView && InView(there)) continue;
        bool loops = lane.Loops();
        float front = at + car.FrontExtent();
        float rear = at - car.RearExtent();
        if (!loops && (rear < 0.0f || front > length)) continue;

        // Coordinates of the lane seen from `at`: a loop's are also one lap on or back.
        auto near = [&](float coordinate) {
            if (!loops) return coordinate;
            float best = coordinate;
            for (float shifted : { coordinate - length, coordinate + length })
                if (std::abs(shifted - at) < std::abs(best - at)) best = shifted;
            return best;
        };

        bool clear = true;
        float ahead = std::numeric_limits<float>::infinity();
        float aheadSpeed = 0.0f; ///< of the vehicle `ahead` metres on; a lane end stands
        float lineAhead = std::numeric_limits<float>::infinity(); ///< metres to the next stop line
        for (const TrafficLane::Stop& stop : lane.Stops()) {
            const TrafficLight* light = stop.light.get();
            if (!light || stop.index < 0 || static_cast<size_t>(stop.index) >= light->stops.size()) continue;
            float line = near(stop.distance);
            float far = line + light->stops[static_cast<size_t>(stop.index)].junctionLength + 2.0f;
            if (front > line - kJunctionApproach && rear < far) clear = false;
            if (line > front) lineAhead = std::min(lineAhead, line - front);
        }
        for (const TrafficLane::Occupant& occupant : lane.Occupants()) {
            const TrafficCar* other = occupant.car.get();
            if (!other || other == &car || !other->isActiveAndEnabled()) continue;
            float there = near(other->distance + occupant.offset);
            float theirFront = there + other->FrontExtent();
            float theirRear = there - other->RearExtent();
            if (theirRear < front + kSpawnGap && theirFront > rear - kSpawnGap) clear = false;
            if (theirRear >= front && theirRear - front < ahead) {
                ahead = theirRear - front;
                aheadSpeed = other->speed;
            }
        }
        if (!loops && lane.NextLanes().empty() && length - front < ahead) {
            ahead = length - front;
            aheadSpeed = 0.0f;
        }
        if (!clear) continue;

        std::vector<Footprint> mine = FootprintsAt(car, path, at);
        for (const std::vector<Footprint>& theirs : standing) {
            for (const Footprint& a : mine)
                for (const Footprint& b : theirs)
                    if (Overlap(a, b, kFootprintMargin)) clear = false;
            if (!clear) break;
        }
        if (!clear) continue;

        float desired = lane.SpeedLimitMetres() * car.driver.speedFactor;
        float room = std::max(0.0f, ahead - car.driver.minimumGap - 1.0f);
        spot.lane = &lane;
        spot.distance = at;
        // As fast as the traffic it joins allows: able to brake down to the speed of what is
        // ahead within the room there is, so that it neither runs into it nor holds up the lane.
        // And able to stop at the next stop line, whatever its light shows when it gets there.
        float lineRoom = std::max(0.0f, lineAhead - car.driver.minimumGap - 1.0f);
        spot.speed
            = std::min({ desired, std::sqrt(aheadSpeed * aheadSpeed + 2.0f * car.driver.comfortableBraking * room),
                std::sqrt(2.0f * car.driver.comfortableBraking * lineRoom) });
        return true;
    }
    return false;
}

} // namespace engine
