#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/vehicle/WheelSet.h"

namespace engine {

class ConfigurableJoint;
class Rigidbody;
class TruckController;
class WheelCollider;

/// A semi-trailer, on the trailer's root object next to its Rigidbody and the
/// ConfigurableJoint of its kingpin. While coupled its WheelColliders brake with the truck's
/// brake and, in the lowest three forward gears and in reverse, get a little push from the
/// truck's engine (throttle × engine torque / 10, or / −10 in reverse); uncoupled, its spring
/// brakes hold it.
class TruckTrailer : public Component {
public:
    /// Coupled to `truck`. Taken from the saved state at start (VehicleSettings'
    /// savedTrailerCoupled hook; without the hook the scene's value stands); the game sets it
    /// when it couples.
    bool isTrailerConnected = false;
    /// The truck it follows; may be re-targeted (SetTruck) when the truck is replaced.
    ObjRef<TruckController> truck;
    float dragArea = 1.5f; ///< m², what the trailer adds to the rig's air drag
    /// Metres the orbit camera keeps from a rig with this trailer at the least; longer and
    /// taller loads want more.
    int32_t trailerMinDistance = 15;
    /// Layers the wheels do not stand on, besides "Ignore Raycast".
    std::vector<std::string> wheelsIgnoreLayers { "Trigger", "UI" };

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFixedStep() override;

    /// The trailers on active objects in this run, in the order they became active: the
    /// traffic looks for the player's trailer here every few seconds, which a walk through
    /// every object of a world would make a hitch.
    static std::vector<TruckTrailer*> Active();

    /// Follows `newTruck` from now on (null: none); the wheels re-read their controller.
    void SetTruck(TruckController* newTruck);
    /// Connects the kingpin joint to the truck's body and marks the trailer coupled. False when
    /// there is no truck, no truck body or no joint.
    bool Connect();

    Rigidbody* Body() const;
    ConfigurableJoint* Joint() const;
    WheelSet& Wheels() { return wheelSet; }

private:
    WheelSet wheelSet;
    std::vector<ObjRef<WheelCollider>> wheels;
    uint32_t layerMask = ~0u;
};

} // namespace engine
