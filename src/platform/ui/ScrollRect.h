#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScrollHandler.h"

namespace engine {

class UiRect;

/// Scrolls its content (a child of the viewport, moved by its anchored position) by dragging,
/// with inertia after the finger lets go, and by the mouse wheel. Elastic content springs back
/// inside the viewport; clamped content stops at its ends. Runs on real time, so lists scroll
/// while the game is paused.
class ScrollRect : public Component, public DragHandler, public ScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ObjRef<UiRect> content;
    ObjRef<UiRect> viewport; ///< this object's rectangle when not set
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; ///< seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f; ///< velocity left after one second of gliding
    float scrollSensitivity = 40.0f; ///< canvas units per wheel notch

    /// Units per second the content glides at.
    glm::vec2 velocity() const { return speed; }
    void StopMovement() { speed = glm::vec2(0.0f); }
    bool isDragging() const { return dragging; }

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnScroll(const PointerEvent& event) override;

    void Reflect(Reflector& r) override;
    void OnLateFrame() override;
    void OnDeactivate() override;

private:
    UiRect* View() const;
    Rect ContentBounds() const;
    /// How far the content, moved by `delta`, would have to move back to fill the view.
    glm::vec2 Offset(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 position);

    glm::vec2 speed { 0.0f };
    glm::vec2 previousPosition { 0.0f };
    glm::vec2 pointerStart { 0.0f };
    glm::vec2 contentStart { 0.0f };
    bool dragging = false;
    int dragPointer = -1;
};

} // namespace engine
