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
/// dragging a finger round its centre, it springs back to the middle when let go. Clockwise on
/// screen is a positive angle, steering right. One finger turns it; others on it are ignored.
class SteeringWheel : public engine::Component,
                      public engine::PointerDownHandler,
                      public engine::DragHandler,
                      public engine::PointerUpHandler {
public:
    engine::ObjRef<engine::Graphic> UI_Element; ///< the wheel graphic
    static constexpr float kDeadZone = 20.0f; ///< canvas units round the centre that turn nothing
    static constexpr float kRangePerSensitivity = 200.0f; ///< degrees less range per unit of sensitivity
    static constexpr float kRangePerNegativeSensitivity = 300.0f; ///< degrees more per unit below 0

    engine::ObjRef<engine::UiRect> rectT;
    /// The wheel's centre in screen pixels × screenSize, measured at each press.
    glm::vec2 centerPoint { 0.0f };
    float maximumSteeringAngle = 270.0f; ///< degrees either way
    float wheelReleasedSpeed = 400.0f; ///< degrees per second back to the middle
    float orgMaxAngle = 0.0f;
    float wheelAngle = 0.0f;
    float wheelPrevAngle = 0.0f;
    float screenSize = 1.0f; ///< Prefs::Resolution, the render resolution's divisor
    bool wheelBeingHeld = false;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    /// The wheel follows the finger from its first pixel (the dead zone is the wheel's own).
    bool UsesDragThreshold() const override { return false; }
    /// A hidden wheel is let go of and back in the middle.
    void OnDeactivate() override;

    /// wheelAngle / maximumSteeringAngle, in -1..1.
    float GetClampedValue() const;
    /// Re-reads the sensitivity and the resolution divisor.
    void SetChanges();
    /// Degrees clockwise from screen up to `offset`, -180..180; 0 when it has no direction.
    static float AngleFromUp(glm::vec2 offset);

private:
    /// The wheel's centre in screen pixels now.
    glm::vec2 ScreenCentre() const;
    void Follow(const engine::PointerEvent& event);
    int finger = -1; ///< the pointer turning the wheel
};

} // namespace game
