/*
 * Places trucks and trailers made from templates, couples them, and turns a traffic vehicle into
 * one that can be driven. To build a rig, a caller spawns the truck, asks for the hitch placement
 * of the trailer's template, spawns the trailer there and only then couples the two. The joint
 * therefore starts with both ends already together and has no gap to pull shut.
 */
#include "checks/world/RigPlacer.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckTrailer.h"
#include "platform/vehicle/WheelCollider.h"

namespace checks {

using engine::GameObject;

namespace {

/// `point` in the local frame of `root` (both from the same tree).
glm::vec3 LocalTo(const GameObject& root, const glm::vec3& point)
{
    // Takes out position and rotation but not scale, so the result can be turned by another
    // rotation and subtracted from a world position, as the hitch placement does.
    return glm::inverse(root.transform().rotation()) * (point - root.transform().position());
}

} // namespace

GameObject* RigPlacer::Spawn(
    engine::Scene& scene, std::string_view templateName, const glm::vec3& position, const glm::quat& rotation)
{
    return Spawn(scene, templateName, position, rotation, nullptr);
}

GameObject* RigPlacer::Spawn(engine::Scene& scene, std::string_view templateName, const glm::vec3& position,
    const glm::quat& rotation, void (*prepare)(GameObject&))
{
    GameObject* original = engine::Templates::Load(templateName);
    if (!original) return nullptr;
    // Bodies and joints take their rest placement when they wake: the copy is placed while it
    // still sleeps under a switched-off holder, then let out.
    GameObject* holder = scene.CreateObject("Staging");
    holder->SetActive(false);
    GameObject* copy = scene.Clone(*original, holder, true);
    copy->transform().SetPositionAndRotation(position, rotation);
    // Runs while the copy is already in place but still inactive, so its changes are there before
    // anything wakes.
    if (prepare) prepare(*copy);
    // Keeps the world placement and frees the copy from the holder. This must come before the
    // holder is destroyed, or the copy would go with it.
    copy->transform().SetParent(nullptr, true);
    engine::Scene::Destroy(holder);
    return copy;
}

bool RigPlacer::HitchPlacement(
    const GameObject& truck, const GameObject& trailerTemplate, glm::vec3& position, glm::quat& rotation)
{
    GameObject* fifthWheel = truck.Find("Static/ConnectPoint");
    // Position and rotation are left untouched on failure, so callers must check the result before
    // using them.
    if (!fifthWheel) return false;
    // The trailer's connect point is preferred, then its joint's anchor; with neither, the
    // trailer's own origin is put on the fifth wheel.
    glm::vec3 kingpin { 0.0f };
    if (GameObject* point = trailerTemplate.Find("Static/ConnectPoint"))
        kingpin = LocalTo(trailerTemplate, point->transform().position());
    else if (auto* joint = trailerTemplate.Get<engine::ConfigurableJoint>())
        kingpin = joint->anchor;
    // The trailer takes the truck's heading. For an unturned truck with its fifth wheel at (0,
    // 1.2, -2) and a kingpin at (0, 1.2, 4), the trailer goes to (0, 0.02, -6).
    rotation = truck.transform().rotation();
    // A hair above the fifth wheel, so the two never start inside each other.
    position = fifthWheel->transform().position() - rotation * kingpin + glm::vec3(0.0f, 0.02f, 0.0f);
    return true;
}

bool RigPlacer::Couple(GameObject& truck, GameObject& trailer)
{
    auto* controller = truck.Get<engine::TruckController>();
    auto* coupling = trailer.Get<engine::TruckTrailer>();
    if (!controller || !coupling || !coupling->Joint()) {
        engine::Log::Warn("worlddrive: {} cannot be coupled to {}: {}", trailer.Name(), truck.Name(),
            !controller ? "the truck has no controller" : "the trailer has no coupling joint");
        return false;
    }
    // The coupling must know its truck before it connects.
    coupling->SetTruck(controller);
    if (!coupling->Connect()) {
        engine::Log::Warn(
            "worlddrive: {} cannot be coupled to {}: the truck has no body", trailer.Name(), truck.Name());
        return false;
    }
    // The coupling aids are only there while nothing is coupled.
    if (GameObject* aids = truck.Find("Static")) aids->SetActive(false);
    return true;
}

void RigPlacer::MakeDrivable(GameObject& vehicle)
{
    if (auto* car = vehicle.Get<engine::TrafficCar>()) {
        // Disabled first because destroying takes effect later; until then the traffic logic would
        // still steer the vehicle.
        car->SetEnabled(false);
        engine::Scene::Destroy(car);
    }
    if (GameObject* sensor = vehicle.Find("Player Sensor")) engine::Scene::Destroy(sensor);
    auto* body = vehicle.Get<engine::Rigidbody>();
    if (!body) body = vehicle.Add<engine::Rigidbody>();
    // The body may be one that traffic moved kinematically; from here on forces and gravity have
    // to move it.
    body->SetKinematic(false);
    body->SetUseGravity(true);
    body->SetMass(8000.0f);
    body->SetCenterOfMass({ 0.0f, 1.0f, 0.3f });
    auto* frame = vehicle.Add<engine::BoxCollider>();
    frame->size = { 2.4f, 1.0f, 7.0f };
    frame->center = { 0.0f, 1.4f, 0.0f };

    // Wheels where the model has them: front ones steer, the rear ones drive and hold the
    // parking brake (the test track's tractor).
    GameObject* models = vehicle.Find("Wheels");
    GameObject* colliders = vehicle.GetScene()->CreateObject("Wheel Colliders", &vehicle);
    if (models) {
        models->SetName("Wheel Models");
        // Each wheel model gets a collider of the same name. Its position under "Wheels" is reused
        // under the new holder, which relies on both holders sitting alike in the vehicle. Without
        // wheel models the holder stays empty.
        for (size_t i = 0; i < models->ChildCount(); ++i) {
            GameObject* model = models->Child(i);
            glm::vec3 at = model->transform().localPosition();
            GameObject* object = vehicle.GetScene()->CreateObject(model->Name(), colliders);
            object->transform().SetLocalPosition({ at.x, at.y + 0.25f, at.z });
            auto* wheel = object->Add<engine::WheelCollider>();
            // The sign of z decides the role: a wheel at 2.1 steers up to 35 degrees, one at -1.8
            // drives and holds the parking brake, and one at exactly 0 counts as rear.
            bool front = at.z > 0.0f;
            wheel->settings.radius = 0.5f;
            wheel->settings.suspension.spring = front ? 300000.0f : 500000.0f;
            wheel->settings.suspension.damper = front ? 17000.0f : 35000.0f;
            wheel->settings.driven = !front;
            wheel->settings.maxSteerAngle = front ? 35.0f : 0.0f;
            wheel->settings.maxBrakeTorque = 12000.0f;
            wheel->settings.parkingBrakeTorque = front ? 0.0f : 20000.0f;
            wheel->wheelModel = &model->transform();
        }
    }
    vehicle.Add<engine::TruckController>()->engineRunning = true;
    vehicle.SetTag("Player");
    // Done last so that the wheel objects made above get the layer too; if the name is unknown,
    // the layers stay as they are.
    if (int layer = engine::Layers::NameToLayer("Vdx"); layer >= 0) vehicle.SetLayerRecursively(layer);
}

} // namespace checks
