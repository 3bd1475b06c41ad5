/*
 * Works out where a trailer must stand for its kingpin to meet the truck's fifth wheel, and joins
 * the two there. Couple first finds every part it needs, then connects the trailer's joint to the
 * truck's body, moves the trailer into place and hands it over to physics. Only the trailer
 * changes position; the truck is turned for a moment and gets its own rotation back.
 */
#include "driving/TrailerCoupling.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckTrailer.h"

namespace game {

using engine::GameObject;

namespace {

constexpr const char* kConnectPoint = "Static/ConnectPoint";

/// `point`'s position in the frame of `root` (a descendant of it, active or not).
glm::vec3 LocalIn(const GameObject& root, const GameObject& point)
{
    // Only rotation and position are undone, not scale, so the result stays in world units.
    return glm::inverse(root.transform().rotation()) * (point.transform().position() - root.transform().position());
}

} // namespace

glm::vec3 TrailerCoupling::TrailerPosition(const glm::vec3& fifthWheel, const glm::vec3& kingpinLocal, float trailerYaw)
{
    // The half turn flips z, which is why z keeps its sign below and y does not. With yaw 0 and a
    // kingpin at (0, 1, 4), the trailer's origin lands 1 below and 4 behind the fifth wheel, as in
    // the quaternion form.
    glm::quat turnedRound = engine::Math::Euler(0.0f, trailerYaw - 180.0f, 0.0f);
    return fifthWheel + turnedRound * glm::vec3(0.0f, -kingpinLocal.y, kingpinLocal.z);
}

glm::vec3 TrailerCoupling::TrailerPosition(
    const glm::vec3& fifthWheel, const glm::vec3& kingpinLocal, const glm::quat& trailerRotation)
{
    return fifthWheel - trailerRotation * glm::vec3(0.0f, kingpinLocal.y, kingpinLocal.z);
}

bool TrailerCoupling::TrailerPosition(
    const GameObject& truck, const GameObject& trailer, const glm::quat& trailerRotation, glm::vec3& position)
{
    const GameObject* fifthWheel = truck.Find(kConnectPoint);
    const GameObject* kingpin = trailer.Find(kConnectPoint);
    // On failure `position` keeps the value the caller gave it.
    if (!fifthWheel || !kingpin) return false;
    position = TrailerPosition(fifthWheel->transform().position(), LocalIn(trailer, *kingpin), trailerRotation);
    return true;
}

bool TrailerCoupling::Couple(GameObject& truck, GameObject& trailer)
{
    auto* controller = truck.Get<engine::TruckController>();
    engine::Rigidbody* truckBody = controller ? controller->Body() : nullptr;
    GameObject* fifthWheel = truck.Find(kConnectPoint);
    GameObject* kingpin = trailer.Find(kConnectPoint);
    auto* joint = trailer.Get<engine::ConfigurableJoint>();
    auto* trailerBody = trailer.Get<engine::Rigidbody>();
    // The order matters: without a controller `truckBody` is null too, and the first failed test
    // gives the reason that is logged.
    const char* missing = !controller ? "the truck has no TruckController"
        : !truckBody                  ? "the truck has no body"
        : !fifthWheel                 ? "the truck has no Static/ConnectPoint"
        : !joint                      ? "the trailer has no ConfigurableJoint"
        : !trailerBody                ? "the trailer has no Rigidbody"
        : !kingpin                    ? "the trailer has no Static/ConnectPoint"
                                      : nullptr;
    // Nothing has been changed up to here, so a refused coupling leaves both objects as they were.
    if (missing) {
        engine::Log::Warn("coupling: {} cannot be coupled to {}: {}", trailer.Name(), truck.Name(), missing);
        return false;
    }
    engine::Transform& truckPlace = truck.transform();
    engine::Transform& trailerPlace = trailer.transform();
    // The fifth wheel in the truck body's frame ("Static" sits at the truck's origin).
    const glm::vec3 fifthWheelLocal = LocalIn(truck, *fifthWheel);
    // The sideways offset is dropped, as in TrailerPosition, so the anchor and the placing agree.
    const glm::vec3 anchor(0.0f, fifthWheelLocal.y, fifthWheelLocal.z);

    // 1-3: the joint takes its rest with the two in line, then the truck turns back.
    const glm::quat truckRotation = truckPlace.rotation();
    truckPlace.SetRotation(trailerPlace.rotation());
    // Optional, unlike the parts checked above: a trailer without a TruckTrailer is still coupled.
    if (auto* coupling = trailer.Get<engine::TruckTrailer>()) coupling->SetTruck(controller);
    joint->SetConnectedBody(truckBody);
    joint->SetConnectedAnchor(anchor);
    // Must come before the trailer is placed, because the fifth wheel's world position turns with
    // the truck.
    truckPlace.SetRotation(truckRotation);

    // 4: the kingpin onto the fifth wheel, the trailer as it is turned.
    trailerPlace.SetPosition(
        TrailerPosition(fifthWheel->transform().position(), LocalIn(trailer, *kingpin), trailerPlace.rotation()));

    // 5, and the restore's 6.
    trailerBody->SetKinematic(false);
    joint->SetConnectedAnchor(anchor);
    return true;
}

} // namespace game
