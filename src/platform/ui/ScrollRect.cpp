/*
 * Moves a content rectangle under a view by changing its anchored position. Pointer and wheel
 * events place it directly; OnLateFrame springs or glides it while no drag is on, and measures its
 * speed while one is. Offset tells the movers how far a planned step overshoots, and
 * SetContentPosition is where they write, so a switched-off axis stays put. OnDrag works from the
 * start points that OnBeginDrag stored and does nothing before a drag has begun.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"
#include "platform/ui/UiEnumField.h"
#include "platform/ui/UiRect.h"

namespace engine {

REGISTER_COMPONENT(ScrollRect)

namespace {

constexpr std::array<std::string_view, 3> kMovementNames { "Unrestricted", "Elastic", "Clamped" };

/// Pulling past the end moves the content less and less.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0.0f) return 0.0f;
    // Grows ever slower and stays below viewSize: 100 units too far in a view of 200 give (1 - 1 /
    // 1.275) * 200, about 43.
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize
        * (overStretching < 0.0f ? -1.0f : 1.0f);
}

} // namespace

void ScrollRect::Reflect(Reflector& r)
{
    r.Field("content", content);
    r.Field("viewport", viewport);
    r.Field("horizontal", horizontal);
    r.Field("vertical", vertical);
    UiEnumField(r, "movementType", movementType, kMovementNames);
    r.Field("elasticity", elasticity);
    r.Field("inertia", inertia);
    r.Field("decelerationRate", decelerationRate);
    r.Field("scrollSensitivity", scrollSensitivity);
}

UiRect* ScrollRect::View() const
{
    if (UiRect* view = viewport.get()) return view;
    return Get<UiRect>();
}

Rect ScrollRect::ContentBounds() const
{
    UiRect* view = View();
    UiRect* moved = content.get();
    if (!view || !moved) return {};
    glm::mat4 toView = view->transform().worldToLocal();
    glm::vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (const glm::vec3& corner : moved->WorldCorners()) {
        glm::vec2 local(toView * glm::vec4(corner, 1.0f));
        low = glm::min(low, local);
        high = glm::max(high, local);
    }
    Rect bounds { low.x, low.y, high.x - low.x, high.y - low.y };
    // Content smaller than the view counts as filling it, placed by its pivot.
    Rect viewArea = view->rect();
    glm::vec2 pivot = moved->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // Content 200 wide in a view of 300 has an excess of 100; with pivot 0.5 its bounds start
        // 50 further left and count as 300 wide, so Offset does not take the empty space for
        // overshoot.
        float excess = viewArea.size()[axis] - bounds.size()[axis];
        if (excess <= 0.0f) continue;
        if (axis == 0) {
            bounds.x -= excess * pivot.x;
            bounds.width = viewArea.width;
        } else {
            bounds.y -= excess * pivot.y;
            bounds.height = viewArea.height;
        }
    }
    return bounds;
}

glm::vec2 ScrollRect::Offset(glm::vec2 delta) const
{
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted || !View() || !content) return offset;
    Rect view = View()->rect();
    Rect bounds = ContentBounds();
    glm::vec2 low = bounds.min() + delta, high = bounds.max() + delta;
    bool enabled[2] = { horizontal, vertical };
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        float toLow = view.min()[axis] - low[axis];
        float toHigh = view.max()[axis] - high[axis];
        // With the view at 0 to 100 and the content at -50 to 150, a delta of 60 puts the low edge
        // at 10, so the answer is -10. The bounds are at least as large as the view, so both ends
        // cannot fall short at once.
        if (toLow < -0.001f)
            offset[axis] = toLow;
        else if (toHigh > 0.001f)
            offset[axis] = toHigh;
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position)
{
    UiRect* moved = content.get();
    if (!moved) return;
    glm::vec2 current = moved->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) moved->SetAnchoredPosition(position);
}

void ScrollRect::OnBeginDrag(const PointerEvent& event)
{
    UiRect* view = View();
    // A second finger cannot take over a drag in progress.
    if (!view || !content || dragging) return;
    glm::vec2 local;
    // From where the finger went down, so the content does not lag by the drag threshold.
    if (!view->ScreenToLocal(event.pressPosition, local)) return;
    pointerStart = local;
    contentStart = content->anchoredPosition();
    speed = glm::vec2(0.0f);
    dragging = true;
    dragPointer = event.pointerId;
}

void ScrollRect::OnDrag(const PointerEvent& event)
{
    UiRect* view = View();
    if (!dragging || event.pointerId != dragPointer || !view || !content) return;
    glm::vec2 local;
    if (!view->ScreenToLocal(event.position, local)) return;
    // Measured from the start of the drag and not from the last event, so clamped or damped steps
    // do not add up.
    glm::vec2 position = contentStart + (local - pointerStart);
    glm::vec2 offset = Offset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect area = view->rect();
        // The offset has put the content back at its end; this lets it out again by the damped
        // amount.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, area.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, area.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEvent& event)
{
    if (event.pointerId == dragPointer) {
        dragging = false;
        dragPointer = -1;
    }
}

void ScrollRect::OnScroll(const PointerEvent& event)
{
    if (!content) return;
    glm::vec2 delta = event.scrollDelta;
    // A list with one axis also follows a wheel turned the other way: on a vertical one, a delta
    // of 3, 0 becomes 0, 3.
    if (vertical && !horizontal && std::abs(delta.x) > std::abs(delta.y)) delta = { 0.0f, delta.x };
    if (horizontal && !vertical && std::abs(delta.y) > std::abs(delta.x)) delta = { delta.y, 0.0f };
    // Wheel away from the player shows what is above: the content moves down (and left).
    glm::vec2 position = content->anchoredPosition() - delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) position += Offset(position - content->anchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::OnLateFrame()
{
    UiRect* moved = content.get();
    if (!moved) return;
    float dt = std::min(Time::RealDelta(), Time::MaxDelta());
    if (dt <= 0.0f) return;
    glm::vec2 position = moved->anchoredPosition();
    glm::vec2 offset = Offset(glm::vec2(0.0f));
    if (!dragging && (offset != glm::vec2(0.0f) || speed != glm::vec2(0.0f))) {
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float axisSpeed = speed[axis];
                // The spring runs with inertia off too, and axisSpeed carries its speed to the
                // next frame. The floor keeps the smoothing time above zero.
                position[axis] = Math::SmoothDamp(position[axis], position[axis] + offset[axis], axisSpeed,
                    std::max(elasticity, 1e-4f), std::numeric_limits<float>::infinity(), dt);
                if (std::abs(axisSpeed) < 1.0f) axisSpeed = 0.0f;
                speed[axis] = axisSpeed;
            } else if (inertia) {
                // The power makes the loss independent of the frame rate: at 0.135, half a second
                // leaves about 0.37 of the speed, and another half leaves 0.135.
                speed[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(speed[axis]) < 1.0f) speed[axis] = 0.0f;
                position[axis] += speed[axis] * dt;
            } else {
                speed[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) position += Offset(position - moved->anchoredPosition());
        SetContentPosition(position);
    }
    if (dragging && inertia) {
        glm::vec2 measured = (moved->anchoredPosition() - previousPosition) / dt;
        // Goes part of the way to the measured speed, a fifth at a dt of 0.02 and fully from 0.1
        // on, so a finger held still before letting go loses its glide.
        speed += (measured - speed) * std::min(1.0f, dt * 10.0f);
    }
    // Kept up outside drags as well, so a new drag does not measure an old distance.
    previousPosition = moved->anchoredPosition();
}

void ScrollRect::OnDeactivate()
{
    // A drag left marked here would make OnBeginDrag refuse the next one.
    dragging = false;
    dragPointer = -1;
    speed = glm::vec2(0.0f);
}

} // namespace engine
