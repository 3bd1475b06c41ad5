#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace engine {

class Canvas;

/// The rectangle of a user-interface object, placed in its parent's rectangle by anchors.
/// Units are those of the canvas (its reference resolution); on screen the root canvas scales
/// them to pixels. Children of a UiRect are UiRects.
///
/// anchorMin/anchorMax are fractions (0..1) of the parent's rectangle; pivot is a fraction of
/// this rectangle; anchoredPosition places the pivot relative to the anchors' reference point;
/// sizeDelta is the size beyond the anchors' span. Scale and rotation are the Transform's own
/// (local scale 0 hides an element). The UiRect writes the Transform's local x and y: changing
/// them through the Transform moves the anchored position by the same amount, as if set here.
class UiRect final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    glm::vec2 anchorMin() const { return minAnchor; }
    glm::vec2 anchorMax() const { return maxAnchor; }
    glm::vec2 pivot() const { return pivotPoint; }
    glm::vec2 anchoredPosition() const;
    glm::vec2 sizeDelta() const { return delta; }
    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetAnchoredPosition(glm::vec2 position);
    void SetSizeDelta(glm::vec2 size);
    /// Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Sets both sizes, keeping the anchors.
    void SetSize(glm::vec2 size);

    /// This rectangle in its own local units, relative to its pivot.
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    /// The parent object's UiRect, or null.
    UiRect* parentRect() const;
    /// The root canvas above (or on) this object, or null when it is on no canvas.
    Canvas* canvas() const;

    /// Places the Transform from the anchors; the frame's layout does this for every active
    /// element, and each setter does it at once.
    void Apply();
    /// Forgets every rectangle's remembered size; each layout pass starts with it.
    static void InvalidateLayout();
    /// Corners in screen pixels: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> WorldCorners() const;
    /// The screen point (pixels, origin bottom left) in this rectangle's local units; false when
    /// the element is flat edge-on or scaled to nothing.
    bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    void Reflect(Reflector& r) override;
    void OnCreate() override;

private:
    void SyncFromTransform() const;
    Rect ParentArea() const;

    glm::vec2 minAnchor { 0.5f };
    glm::vec2 maxAnchor { 0.5f };
    glm::vec2 pivotPoint { 0.5f };
    mutable glm::vec2 position { 0.0f };
    glm::vec2 delta { 100.0f };
    mutable glm::vec2 written { 0.0f }; ///< local x, y last written to the Transform
    mutable bool hasWritten = false;
    // rect() is asked for many times a frame: it is remembered until a rectangle changes.
    mutable Rect cachedRect;
    mutable uint64_t cachedVersion = 0;
    mutable const Transform* cachedParent = nullptr;
};

} // namespace engine
