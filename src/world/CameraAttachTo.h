#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/input/Touch.h"
#include "platform/scene/ObjRef.h"
#include "world/CameraMode.h"

namespace engine {
class Reflector;
class Scene;
} // namespace engine

namespace game {

class OrbitArea;

/// The cab view, mode 0 of VehicleCameraController: the camera sits on the truck's
/// "CameraPos/1" (the driver's eyes) and looks through the windscreen; a finger on the orbit
/// area (the mouse on the desktop) looks around up to 15° right, 7° left, 10° down and 2° up,
/// and the right-hand mirror follows a look to the right. Entering rebuilds the cab for the
/// player (interior shown, wheels and the "Vdx" layer hidden, cab suspension stiffened, sounds,
/// dashboard and sun shadows changed, flags set for the other Parts); leaving undoes it.
class CameraAttachTo : public CameraMode {
public:
    engine::ObjRef<engine::Transform> attachTarget; ///< the truck's "CameraPos/1"
    bool isEditor = false; ///< mouse input instead of touches
    engine::Touch t; ///< the touch used this frame
    engine::ObjRef<OrbitArea> orbitArea; ///< none: the whole screen takes the gestures
    float m_orbitX = 0.0f; ///< degrees, look-around yaw, -7..15
    float m_orbitY = 0.0f; ///< degrees, look-around pitch, -2..10
    float mx = 0.0f; ///< rest local x of the right-hand mirror; 0 until first read
    engine::ObjRef<engine::Transform> mirror; ///< the truck's "Chassis/Head/Interior/Mirror/Sag"
    uint32_t lm = 0xFFFFFFFFu; ///< the camera's culling mask before the cab view
    /// m, the camera's near plane in the cab: the wheel and the dashboard are within half a metre.
    float nearClipPlane = 0.08f;

    void Reflect(engine::Reflector& r);

    void Initialize(engine::Transform& self) override;
    void Activate(engine::Transform& self, engine::Transform* target, glm::vec3 targetOffset) override;
    void Update(engine::Transform& self, engine::Transform* target, glm::vec3 targetOffset, float z) override;
    void Deactivate(engine::Transform& self, engine::Transform* target, glm::vec3 targetOffset) override;

private:
    void ReadInput();

    float outsideNearClip = 0.3f;
    bool nearClipSaved = false;
    int sunShadows = 0;
    bool sunSaved = false;
};

} // namespace game
