#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/time/Routine.h"

namespace engine {
class Camera;
} // namespace engine

namespace game {

/// A camera that renders at a fixed 20 frames a second, whatever the frame rate: the
/// rear-view mirror's picture. Renders are due every `shortWait` seconds of game time, so at
/// 30 frames a second two frames in three render. Its camera is expected to be disabled (not to render by itself).
class MirrorCamera : public engine::Component {
public:
    engine::ObjRef<engine::Camera> cam; ///< none: the camera on this object
    float shortWait = 0.05f; ///< s between renders

    void Reflect(engine::Reflector& r) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Routine RenderLoop();

    engine::RoutineId running {};
};

} // namespace game
