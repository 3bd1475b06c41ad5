/*
 * Runs a trailer's wheels from the inputs of the truck it is tied to. OnCreate collects the
 * wheels, OnActivate lists the trailer as active and binds them to its Rigidbody, and OnStart
 * settles whether it is coupled and to which truck. From then on each OnFixedStep copies the
 * truck's brakes to the trailer's wheels and may add a drive torque, or holds the parking brake
 * when uncoupled. Connect ties the bodies through the joint, while isTrailerConnected is the flag
 * the fixed step obeys.
 */
#include "platform/vehicle/TruckTrailer.h"

#include <algorithm>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"

namespace engine {

REGISTER_COMPONENT(TruckTrailer)

namespace {

constexpr int kPushedGears = 3; // forward gear indices 0..2 get the trailer's push
constexpr float kPushShare = 10.0f; // the push is the engine torque over this

/// The trailers that are active, by reference: one destroyed without being deactivated drops
/// out by itself.
struct ActiveTrailers {
    std::vector<ObjRef<TruckTrailer>> list;
};

ActiveTrailers& Registry() { return Context::Current().Get<ActiveTrailers>(); }

} // namespace

std::vector<TruckTrailer*> TruckTrailer::Active()
{
    std::vector<ObjRef<TruckTrailer>>& list = Registry().list;
    // Dead references go first, so the pointers returned are not null. They are raw, so they hold
    // no longer than the trailers do.
    std::erase_if(list, [](const ObjRef<TruckTrailer>& trailer) { return !trailer; });
    std::vector<TruckTrailer*> active;
    active.reserve(list.size());
    for (const ObjRef<TruckTrailer>& trailer : list)
        active.push_back(trailer.get());
    return active;
}

void TruckTrailer::Reflect(Reflector& r)
{
    r.Field("isTrailerConnected", isTrailerConnected);
    r.Field("truck", truck);
    r.Field("dragArea", dragArea);
    r.Field("trailerMinDistance", trailerMinDistance);
    r.Field("wheelsIgnoreLayers", wheelsIgnoreLayers);
}

void TruckTrailer::OnCreate()
{
    layerMask = Physics::kDefaultRaycastLayers;
    for (const std::string& name : wheelsIgnoreLayers)
        if (int layer = Layers::NameToLayer(name); layer >= 0) layerMask &= ~(1u << layer);
    for (WheelCollider* wheel : gameObject().GetAllInChildren<WheelCollider>(true))
        wheels.emplace_back(wheel);
}

void TruckTrailer::OnStart()
{
    // Without a game to ask (a test track) the scene's own value stands.
    const VehicleSettings& settings = VehicleSettings::Get();
    if (settings.savedTrailerCoupled) isTrailerConnected = settings.SavedTrailerCoupled();
    // A truck set in the scene is kept; otherwise the scene is searched, which may find none, and
    // Connect then returns false.
    if (!truck) SetTruck(gameObject().GetScene()->FindOfType<TruckController>());
    if (isTrailerConnected && !Connect())
        Log::Warn("vehicle: {}: the saved state has the trailer coupled but there is no truck to couple to",
            gameObject().Path());
}

void TruckTrailer::OnActivate()
{
    std::vector<ObjRef<TruckTrailer>>& list = Registry().list;
    // The search keeps the trailer from being listed twice, and it is listed even when it has no
    // Rigidbody.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
    Rigidbody* body = Body();
    if (!body) {
        Log::Warn(
            "vehicle: {}: the trailer has no Rigidbody on its object; its wheels stay still", gameObject().Path());
        return;
    }
    std::vector<WheelCollider*> found;
    for (const auto& wheel : wheels)
        if (WheelCollider* w = wheel.get()) found.push_back(w);
    // No drivetrain is passed: the trailer has no engine of its own, and its push comes through
    // extraDriveTorque.
    wheelSet.Bind(*body, found, nullptr);
}

void TruckTrailer::OnDeactivate()
{
    std::erase(Registry().list, this);
    wheelSet.Unbind();
}

Rigidbody* TruckTrailer::Body() const { return gameObject().Get<Rigidbody>(); }

ConfigurableJoint* TruckTrailer::Joint() const { return gameObject().Get<ConfigurableJoint>(); }

void TruckTrailer::SetTruck(TruckController* newTruck)
{
    truck = newTruck;
    // This runs after truck is assigned, so a wheel that looks it up finds the new one.
    for (const auto& wheel : wheels)
        if (WheelCollider* w = wheel.get()) w->RefreshController();
}

// Needs a truck with a Rigidbody and a joint on the trailer. On failure nothing is changed, so
// isTrailerConnected keeps the value it had.
bool TruckTrailer::Connect()
{
    TruckController* rig = truck.get();
    ConfigurableJoint* joint = Joint();
    Rigidbody* truckBody = rig ? rig->Body() : nullptr;
    if (!truckBody || !joint) return false;
    if (joint->connectedBody() != truckBody) joint->SetConnectedBody(truckBody);
    isTrailerConnected = true;
    return true;
}

void TruckTrailer::OnFixedStep()
{
    TruckController* rig = truck.get();
    Rigidbody* truckBody = rig ? rig->Body() : nullptr;
    WheelSet::Controls controls;
    controls.dragArea = dragArea;
    controls.layerMask = layerMask;
    if (!isTrailerConnected || !rig) {
        controls.parkingBrake = 1.0f;
        wheelSet.SetIgnored(nullptr);
        wheelSet.SetControls(controls);
        return;
    }
    // The two bodies overlap at the fifth wheel: each vehicle's rays pass through the other.
    wheelSet.SetIgnored(truckBody);
    if (Rigidbody* own = Body()) rig->Wheels().SetIgnored(own);
    // The trailer brakes with the truck's own inputs, under the same canControl rule.
    controls.brake = rig->canControl ? Math::Clamp01(rig->brakeInput) : 0.0f;
    controls.parkingBrake = Math::Clamp01(rig->handbrakeInput);
    float torque = rig->drivetrain.engine.maxTorque;
    float throttle = rig->canControl ? Math::Clamp01(rig->throttleInput) * Math::Clamp01(rig->fuelInput) : 0.0f;
    if (rig->engineRunning && !rig->changingGear) {
        // With maxTorque 2000 and half throttle the push is 0.5 * 2000 / 10 = 100, and -100 in
        // reverse. Forward gear index 3 and up gets none, and there is none during a gear change.
        if (rig->direction > 0 && rig->currentGear < kPushedGears)
            controls.extraDriveTorque = throttle * torque / kPushShare;
        else if (rig->direction < 0)
            controls.extraDriveTorque = throttle * torque / -kPushShare;
    }
    wheelSet.SetControls(controls);
}

} // namespace engine
