/*
 * Films the truck from one standing point after another. Activate stores the field of view and
 * sets 40 degrees, Update turns towards the target, zooms by distance and moves the camera ahead
 * once the truck is far off, and Deactivate restores the stored angle. The distance is measured at
 * the end of Update, so zoom and jump work with the previous frame's value.
 */
#include "world/CameraLookAt.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"
#include "world/CameraMouseOrbit.h"

namespace game {

using engine::Math;

void CameraLookAt::Reflect(engine::Reflector& r)
{
    r.Field("damping", damping);
    r.Field("minFov", minFov);
    r.Field("maxFov", maxFov);
    r.Field("fovSpeed", fovSpeed);
    r.Field("fovDamping", fovDamping);
    r.Field("autoFov", autoFov);
    r.Field("fovAxis", fovAxis);
    r.Field("enableMovement", enableMovement);
    r.Field("movementSpeed", movementSpeed);
    r.Field("movementDamping", movementDamping);
}

void CameraLookAt::Initialize(engine::Transform& self) { m_camera = self.gameObject().Get<engine::Camera>(); }

void CameraLookAt::Activate(engine::Transform&, engine::Transform*, glm::vec3)
{
    if (engine::Camera* camera = m_camera.get()) {
        m_fov = camera->fieldOfView;
        camera->fieldOfView = 40.0f;
    }
}

void CameraLookAt::Update(engine::Transform& self, engine::Transform* target, glm::vec3 targetOffset, float)
{
    if (!target) return;
    engine::Camera* camera = m_camera.get();
    glm::vec3 point = target->position() + targetOffset;
    glm::vec3 towards = point - self.position();
    // At 60 frames a second a damping of 6 closes a tenth of the remaining angle per frame. A
    // camera standing on the point has no direction to turn to and keeps its rotation.
    if (glm::length(towards) > 1e-4f)
        self.SetRotation(
            Math::Slerp(self.rotation(), Math::LookRotation(towards), std::min(1.0f, damping * engine::Time::Delta())));
    // 75 m gives 40 degrees, 110 m gives 27.75 and 20 m gives 59.25; from 130 m on the last angle
    // stays.
    if (camera && dist < 130.0f) camera->fieldOfView = (dist - 75.0f) * -0.35f + 40.0f;
    if (dist > 150.0f) {
        float side = static_cast<float>(engine::Random::Range(-15, 15));
        // Turned by 180 degrees, so the -110 along z below lies ahead of the truck; only its yaw
        // counts, not its pitch or roll.
        glm::quat turned = Math::Euler(0.0f, Math::Yaw(target->rotation()) - 180.0f, 0.0f);
        // Beside the road, but not in a house beside it: the sideways step stops short of the
        // first wall a ball swept from above the road meets.
        glm::vec3 overRoad = target->position() + turned * glm::vec3(0.0f, 5.0f, -110.0f);
        glm::vec3 sideways = turned * glm::vec3(side, 0.0f, 0.0f);
        // A 10 m step that meets a wall after 8 m shrinks to 7.8 m. A zero step has no direction
        // to sweep and would divide by zero.
        if (side != 0.0f)
            if (auto hit = engine::Physics::SphereCast(overRoad, 0.5f, sideways, std::fabs(side),
                    CameraMouseOrbit::WorldLayers(), engine::TriggerQuery::Ignore))
                sideways *= std::max(0.0f, hit->distance - 0.2f) / std::fabs(side);
        self.SetPosition(overRoad + sideways);
        self.LookAt(point);
    }
    dist = glm::distance(self.position(), target->position());
}

void CameraLookAt::Deactivate(engine::Transform&, engine::Transform*, glm::vec3)
{
    if (engine::Camera* camera = m_camera.get()) camera->fieldOfView = m_fov;
}

} // namespace game
