/*
 * Keeps what the traffic knows in common about the ground vehicles cover, so that each car need
 * not work it out alone. One half files the cars' bounds in a grid and answers which cars may be
 * near an area. The other measures the player's rig from its box colliders, then turns those
 * measurements into ground rectangles for now and for the next moments. Both halves are driven by
 * their callers and renew shared state only when it has gone stale.
 */
#include "platform/traffic/TrafficField.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/context/Context.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficGeometry.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckTrailer.h"

namespace engine {

namespace {

constexpr float kPlayerRefresh = 2.0f; ///< seconds between looks for the parts of the player's rig
// Cars move after being filed, so the margin must exceed any growth of their bounds before the
// next filing, or a lookup could miss one.
constexpr float kGridMargin = 3.0f; ///< metres a vehicle's ground may grow between two filings
constexpr float kRigSteps = 2.0f; ///< fixed steps of the rig's motion the traffic keeps clear of

} // namespace

TrafficField& TrafficField::Get() { return Context::Current().Get<TrafficField>(); }

void TrafficField::FileVehicles(TrafficCar& car)
{
    // A car that has not yet driven with this filing just marks it as seen. Meeting its own mark
    // again means a new round has begun, so that car refiles for everyone. With cars A and B at
    // stamp 6, A's next call files 7 and B then adopts 7.
    if (gridValid && car.gridSeen != gridStamp) {
        car.gridSeen = gridStamp;
        return;
    }
    grid.Clear();
    for (size_t i = 0; i < cars.size(); ++i) {
        const TrafficCar* other = cars[i];
        if (other->boxes.empty()) continue;
        glm::vec2 low = other->pathLow, high = other->pathHigh;
        // Without a way ahead, the bounds come from the body boxes alone, starting inverted so the
        // first box sets them.
        if (other->pathPoints.empty()) {
            low = glm::vec2(std::numeric_limits<float>::max());
            high = -low;
            for (const TrafficCar::Box& box : other->boxes)
                TrafficGeometry::Grow(low, high, box);
        }
        grid.Insert(static_cast<uint32_t>(i), low - kGridMargin, high + kGridMargin);
    }
    gridValid = true;
    car.gridSeen = ++gridStamp;
}

const std::vector<uint32_t>& TrafficField::Near(const glm::vec2& low, const glm::vec2& high)
{
    // Until a filing exists every car counts as near. The result holds indexes into `cars` and is
    // a shared list, overwritten by the next call.
    if (!gridValid) {
        nearby.resize(cars.size());
        for (size_t i = 0; i < cars.size(); ++i)
            nearby[i] = static_cast<uint32_t>(i);
    } else {
        grid.Query(low, high, nearby);
    }
    return nearby;
}

void TrafficField::AddParts(GameObject& root)
{
    glm::vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (BoxCollider* box : root.GetAllInChildren<BoxCollider>(false)) {
        if (box->isTrigger || !box->isActiveAndEnabled()) continue;
        const Transform& at = box->transform();
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of `corner` picks a side on one axis: 5 (binary 101) gives +x, -y, +z.
            glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
            glm::vec3 local = root.transform().InverseTransformPoint(at.TransformPoint(box->center + sign * box->size));
            low = glm::min(low, local);
            high = glm::max(high, local);
        }
    }
    // Still inverted means no solid, enabled box was found, so the root adds no part.
    if (low.x > high.x) return;
    parts.push_back({ ObjRef<GameObject>(&root), ObjRef<Rigidbody>(root.Get<Rigidbody>()), (low + high) * 0.5f,
        (high.z - low.z) * 0.5f, (high.x - low.x) * 0.5f });
}

void TrafficField::FindParts(GameObject& truck)
{
    parts.clear();
    AddParts(truck);
    TruckController* controller = truck.Get<TruckController>();
    if (!controller) return;
    for (TruckTrailer* trailer : TruckTrailer::Active())
        if (trailer->isTrailerConnected && trailer->truck.get() == controller
            && trailer->gameObject().GetScene() == truck.GetScene())
            AddParts(trailer->gameObject());
}

void TrafficField::Update(GameObject* truck)
{
    double now = Time::Now();
    // The first call at a given time does the work, and later ones with the same truck reuse it.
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
    // With no active truck the lists stay empty and the bounds inverted, so they enclose nothing.
    if (!truck || !truck->activeInHierarchy()) return;
    if (const Rigidbody* body = truck->Get<Rigidbody>()) velocity = TrafficGeometry::Flat(body->velocity());
    for (const Part& part : parts) {
        const GameObject* root = part.root.get();
        if (!root || !root->activeInHierarchy()) continue;
        TrafficCar::Box box { TrafficGeometry::Flat(root->transform().TransformPoint(part.centre)),
            TrafficGeometry::Unit(TrafficGeometry::Flat(root->transform().forward())), part.halfLength,
            part.halfWidth };
        boxes.push_back(box);
        TrafficGeometry::Grow(low, high, box);
        // The rig moves in the physics, after the traffic has: the ground it sweeps until
        // the traffic moves again is as good as taken.
        glm::vec2 moving(0.0f);
        float turning = 0.0f;
        if (const Rigidbody* partBody = part.body.get()) {
            moving = TrafficGeometry::Flat(partBody->velocity());
            turning = std::abs(partBody->angularVelocity().y);
        }
        glm::vec2 sweep = moving * (kRigSteps * std::max(Time::FixedStep(), 0.0f));
        glm::vec2 side(box.axis.y, -box.axis.x);
        // A turning part's ends swing out by its half length times the angle.
        float swing = turning * kRigSteps * std::max(Time::FixedStep(), 0.0f) * box.halfLength;
        // Moving the centre by half the sweep and lengthening by the same half keeps the rear edge
        // in place. At 20 m/s straight ahead with 0.02 s steps the sweep is 0.8 m: centre and half
        // length each gain 0.4 m, so only the front advances.
        TrafficCar::Box swept { box.centre + sweep * 0.5f, box.axis,
            box.halfLength + std::abs(glm::dot(sweep, box.axis)) * 0.5f,
            box.halfWidth + std::abs(glm::dot(sweep, side)) * 0.5f + swing };
        ahead.push_back(swept);
        TrafficGeometry::Grow(low, high, swept);
    }
}

} // namespace engine
