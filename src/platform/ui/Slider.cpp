/*
 * Keeps a number within a range and shows it by moving anchors. A press or drag becomes a fraction
 * along the track, SetNormalizedValue maps that onto the range, and Set clamps, stores, redraws
 * and then notifies. Drawing goes the other way, from the stored value through normalizedValue to
 * the anchors.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Reflector.h"
#include "platform/ui/UiEnumField.h"
#include "platform/ui/UiRect.h"

namespace engine {

REGISTER_COMPONENT(Slider)
REGISTER_OPERATION(Slider, SetValue)

namespace {
constexpr std::array<std::string_view, 4> kDirectionNames { "LeftToRight", "RightToLeft", "BottomToTop",
    "TopToBottom" };
} // namespace

void Slider::Reflect(Reflector& r)
{
    Selectable::Reflect(r);
    r.Field("minValue", minValue);
    r.Field("maxValue", maxValue);
    r.Field("wholeNumbers", wholeNumbers);
    UiEnumField(r, "direction", direction, kDirectionNames);
    r.Field("fillRect", fillRect);
    r.Field("handleRect", handleRect);
    r.Field("value", current);
    r.Field("onValueChanged", onValueChanged.bindings);
}

void Slider::OnCreate()
{
    Selectable::OnCreate();
    // Reflect exposes the field directly, so the value is brought into range here, without running
    // onValueChanged.
    current = Clamp(current);
    UpdateVisuals();
}

float Slider::Clamp(float value) const
{
    // std::clamp needs its limits in order, and minValue may be the larger one.
    float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    value = std::clamp(value, low, high);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify)
{
    // NaN would pass through the clamp and differ from any stored value, so it would count as a
    // change at each call.
    if (std::isnan(value)) return;
    float clamped = Clamp(value);
    bool changed = clamped != current;
    current = clamped;
    // Runs before the event, so listeners find the anchors already at the new value.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(current);
}

float Slider::normalizedValue() const
{
    if (minValue == maxValue) return 0.0f;
    // Works for a reversed range too: from 10 to 0, a value of 2.5 gives -7.5 / -10, which is
    // 0.75.
    return std::clamp((current - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) { SetValue(minValue + (maxValue - minValue) * fraction); }

void Slider::UpdateVisuals()
{
    float t = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    if (UiRect* fill = fillRect.get()) {
        glm::vec2 low(0.0f), high(1.0f);
        // Reversed fills grow from the high end: at 0.3 the anchors span 0.7 to 1.
        if (reverse)
            low[axis] = 1.0f - t;
        else
            high[axis] = t;
        fill->SetAnchors(low, high);
    }
    if (UiRect* handle = handleRect.get()) {
        glm::vec2 low = handle->anchorMin(), high = handle->anchorMax();
        // Both anchors meet at the value along the slide, while the other axis keeps what the
        // layout gave it.
        low[axis] = high[axis] = reverse ? 1.0f - t : t;
        handle->SetAnchors(low, high);
    }
}

void Slider::FollowPointer(const PointerEvent& event)
{
    // The track is the area the handle or the fill moves in, else the slider itself.
    UiRect* track = nullptr;
    if (UiRect* handle = handleRect.get()) track = handle->parentRect();
    if (!track)
        if (UiRect* fill = fillRect.get()) track = fill->parentRect();
    if (!track) track = Get<UiRect>();
    glm::vec2 local;
    if (!track || !track->ScreenToLocal(event.position, local)) return;
    Rect area = track->rect();
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    if (area.size()[axis] <= 0.0f) return;
    // A pointer at -50 on a track from -100 to 100 gives 50 / 200, so 0.25, or 0.75 once reversed.
    // Past the ends the value stays at the limit.
    float t = std::clamp((local[axis] - area.min()[axis]) / area.size()[axis], 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& event)
{
    // The press is counted even when the slider cannot be used, so that it pairs with the later
    // pointer up.
    Selectable::OnPointerDown(event);
    if (interactable() && isActiveAndEnabled()) FollowPointer(event);
}

void Slider::OnDrag(const PointerEvent& event)
{
    if (interactable() && isActiveAndEnabled()) FollowPointer(event);
}

} // namespace engine
