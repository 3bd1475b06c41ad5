#pragma once

#include <string>

#include "platform/scene/ObjRef.h"
#include "world/CameraMode.h"

namespace engine {
class Camera;
class Reflector;
} // namespace engine

namespace game {

/// The roadside view, mode 2 of VehicleCameraController: the camera stands 110 m
/// ahead of the truck, 5 m up and up to 15 m to the side, turns after it as it passes, widens
/// its view as it comes close, and jumps ahead again once the truck is 150 m away. The step to
/// the side stops short of a wall beside the road (a ball swept from above the road).
class CameraLookAt : public CameraMode {
public:
    float damping = 6.0f;
    engine::ObjRef<engine::Camera> m_camera;
    float m_fov = 60.0f; ///< degrees, the field of view before this mode
    float dist = 0.0f; ///< m, camera to truck in the previous frame
    // Kept for the scenes; not read.
    float minFov = 10.0f;
    float maxFov = 60.0f;
    float fovSpeed = 20.0f;
    float fovDamping = 4.0f;
    bool autoFov = false;
    std::string fovAxis = "Mouse ScrollWheel";
    bool enableMovement = false;
    float movementSpeed = 2.0f;
    float movementDamping = 5.0f;

    void Reflect(engine::Reflector& r);

    void Initialize(engine::Transform& self) override;
    void Activate(engine::Transform& self, engine::Transform* target, glm::vec3 targetOffset) override;
    void Update(engine::Transform& self, engine::Transform* target, glm::vec3 targetOffset, float z) override;
    void Deactivate(engine::Transform& self, engine::Transform* target, glm::vec3 targetOffset) override;
};

} // namespace game
