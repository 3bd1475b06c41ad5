#pragma once

#include "platform/scene/ObjRef.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class UiRect;

/// A value between minValue and maxValue, set by pressing or dragging along the slider. The
/// fill rectangle's anchors stretch to the value and the handle's anchors sit at it. Every change
/// runs onValueChanged: the document's bindings ("onValueChanged": [...], see ActionBinding; one
/// whose operation takes a float and has no "arg" gets the new value), then code's actions.
class Slider : public Selectable, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    ObjRef<UiRect> fillRect;
    ObjRef<UiRect> handleRect;
    UiEvent<float> onValueChanged;

    float value() const { return current; }
    /// Clamps (and rounds for whole numbers); onValueChanged runs when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool UsesDragThreshold() const override { return false; }

    void Reflect(Reflector& r) override;
    void OnCreate() override;

private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();
    void FollowPointer(const PointerEvent& event);

    float current = 0.0f;
};

} // namespace engine
