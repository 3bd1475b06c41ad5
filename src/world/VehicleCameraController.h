#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "world/CameraAttachTo.h"
#include "world/CameraLookAt.h"

namespace game {

class CameraMode;
class CameraMouseOrbit;

/// The driving camera of the game scene's main camera: runs exactly one of three
/// modes a frame, 0 the cab view (`attachTo`), 1 the orbit view (`mouseOrbit`, a
/// CameraMouseOrbit component on the same object, added when missing) and 2 the roadside view
/// (`lookAt`). A change of `mode` takes effect in the next late step: the old mode is left
/// before the new one is entered and reset. After it becomes active it first enters the mode
/// set in the scene, then, in its first frame, the one stored in Prefs.Camera (where saved
/// state is open).
class VehicleCameraController : public engine::Component {
public:
    static constexpr int kModes = 3;

    std::array<CameraMode*, kModes> m_cameraModes {}; ///< cab, orbit, roadside
    int32_t mode = 1; ///< the mode asked for
    engine::ObjRef<engine::Transform> target; ///< the truck's transform
    CameraAttachTo attachTo;
    engine::ObjRef<CameraMouseOrbit> mouseOrbit;
    CameraLookAt lookAt;
    float z = 0.0f;
    int32_t m_prevMode = -1; ///< the mode running now; -1 before the first activation
    engine::ObjRef<engine::Transform> m_prevTarget;
    glm::vec3 m_targetOffset { 0.0f };
    engine::ObjRef<engine::Transform> m_transform;

    void Reflect(engine::Reflector& r) override;
    void OnActivate() override;
    void OnLateFrame() override;
    void OnDeactivate() override;

    /// The camera button: the next mode, 0 after the last (only while enabled).
    void NextCameraMode();
    /// Re-targets after the driven truck was replaced; in the cab view the new truck's cab is
    /// set up again.
    void SetCamera();
    /// The same with the new truck given (null: look it up), for a caller that has just placed
    /// it while the old one is still in the scene until the end of the frame.
    void SetCamera(engine::Transform* truck);
    /// Runs Reset of the current mode (only while enabled).
    void ResetCamera();

    /// The mode running now (-1 before the controller was first active).
    int RunningMode() const { return m_prevMode; }

private:
    static engine::Transform* FindTruck(engine::Scene& scene);
    CameraMode* Mode(int index) const;
    void Step();

    bool modesReady = false;
};

} // namespace game
