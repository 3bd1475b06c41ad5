#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"

namespace engine {
class Graphic;
class UiRect;
} // namespace engine

namespace game {

/// The on-screen steering wheel ("UI/Controls/SteeeringWheel/Steering Wheel"): turned by
/// dragging a finger round its centre, it springs back to the middle when let go.
class SteeringWheel : public engine::Component,
                      public engine::PointerDownHandler,
                      public engine::DragHandler,
                      public engine::PointerUpHandler {
public:
    engine::ObjRef<engine::Graphic> UI_Element; ///< the wheel graphic
    engine::ObjRef<engine::UiRect> rectT;
    glm::vec2 centerPoint { 0.0f };
    float maximumSteeringAngle = 270.0f; ///< degrees either way
    float wheelReleasedSpeed = 400.0f; ///< degrees per second back to the middle
    float orgMaxAngle = 0.0f;
    float wheelAngle = 0.0f;
    float wheelPrevAngle = 0.0f;
    float screenSize = 1.0f;
    bool wheelBeingHeld = false;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

    /// wheelAngle / maximumSteeringAngle, in -1..1.
    float GetClampedValue() const;
    /// Re-reads the sensitivity and the resolution divisor.
    void SetChanges();
};

} // namespace game
