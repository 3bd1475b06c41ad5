/*
 * Computes the size and position of interface elements from their anchors and keeps the Transform
 * in step. Sizes come from rect(), which climbs through the parents and remembers its result under
 * a version number shared by the context; raising that number makes the remembered sizes stale.
 * Apply turns the result into a local position, while SyncFromTransform carries moves made
 * directly on the Transform back into the anchored position. The screen tests at the end run the
 * other way, from a pixel to local units.
 */
#include "platform/ui/UiRect.h"

#include <cmath>

#include "platform/context/Context.h"
#include "platform/scene/Reflector.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiComponents.h"

namespace engine {

REGISTER_COMPONENT(UiRect)

namespace {
// Rises whenever any layout input changes, so every cached rectangle of the context goes stale.
struct LayoutVersion {
    // Starts above the 0 of a new UiRect's cachedVersion, so a fresh element never takes its empty
    // cache for a valid one.
    uint64_t value = 1;
};

uint64_t& Version() { return Context::Current().Get<LayoutVersion>().value; }
} // namespace

void UiRect::InvalidateLayout() { ++Version(); }

void UiRect::Reflect(Reflector& r)
{
    InvalidateLayout();
    r.Field("anchorMin", minAnchor);
    r.Field("anchorMax", maxAnchor);
    r.Field("pivot", pivotPoint);
    // Takes in a pending Transform move before the position is read or replaced.
    SyncFromTransform();
    r.Field("anchoredPosition", position);
    r.Field("sizeDelta", delta);
}

void UiRect::OnCreate() { Apply(); }

void UiRect::SyncFromTransform() const
{
    // Until the first Apply there is no written position to compare with.
    if (!hasWritten) return;
    glm::vec3 local = transform().localPosition();
    // If 10 was written and the Transform now stands at 15, the anchored position grows by 5.
    // Storing 15 as written keeps the next call from adding the move twice.
    glm::vec2 moved = glm::vec2(local) - written;
    if (moved.x == 0.0f && moved.y == 0.0f) return;
    // Someone moved the Transform itself: that is a move of the anchored position.
    position += moved;
    written = glm::vec2(local);
}

glm::vec2 UiRect::anchoredPosition() const
{
    SyncFromTransform();
    return position;
}

void UiRect::SetAnchorMin(glm::vec2 anchor)
{
    SyncFromTransform();
    minAnchor = anchor;
    InvalidateLayout();
    Apply();
}

void UiRect::SetAnchorMax(glm::vec2 anchor)
{
    SyncFromTransform();
    maxAnchor = anchor;
    InvalidateLayout();
    Apply();
}

void UiRect::SetAnchors(glm::vec2 min, glm::vec2 max)
{
    SyncFromTransform();
    minAnchor = min;
    maxAnchor = max;
    InvalidateLayout();
    Apply();
}

void UiRect::SetPivot(glm::vec2 newPivot)
{
    SyncFromTransform();
    pivotPoint = newPivot;
    InvalidateLayout();
    Apply();
}

void UiRect::SetAnchoredPosition(glm::vec2 newPosition)
{
    // Settles a pending Transform move first; otherwise Apply would add it on top of the new
    // position. The layout version stays as it is, because rect() is relative to the pivot and
    // does not depend on position.
    SyncFromTransform();
    position = newPosition;
    Apply();
}

void UiRect::SetSizeDelta(glm::vec2 size)
{
    SyncFromTransform();
    delta = size;
    // Elements anchored to this one may change size too, so their remembered rectangles must go
    // stale. Only this Transform is placed here; the children wait for their own Apply.
    InvalidateLayout();
    Apply();
}

void UiRect::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    int i = axis == Axis::Horizontal ? 0 : 1;
    Rect parent = ParentArea();
    // The part of the size that the anchors supply. With anchors 0..1 in a parent 800 wide, asking
    // for 700 gives a delta of -100.
    float span = (maxAnchor[i] - minAnchor[i]) * parent.size()[i];
    glm::vec2 newDelta = delta;
    newDelta[i] = size - span;
    SetSizeDelta(newDelta);
}

void UiRect::SetSize(glm::vec2 size)
{
    Rect parent = ParentArea();
    SetSizeDelta(size - (maxAnchor - minAnchor) * parent.size());
}

UiRect* UiRect::parentRect() const
{
    GameObject* parent = gameObject().Parent();
    return parent ? ExactComponent<UiRect>(*parent) : nullptr;
}

Canvas* UiRect::canvas() const
{
    Canvas* found = nullptr;
    for (const GameObject* object = &gameObject(); object; object = object->Parent())
        if (Canvas* c = ExactComponent<Canvas>(*object)) found = c;
    return found;
}

Rect UiRect::ParentArea() const
{
    UiRect* parent = parentRect();
    return parent ? parent->rect() : Rect {};
}

Rect UiRect::rect() const
{
    // The parent is part of the key because moving the object under another parent can change its
    // size without any setter here being called.
    if (cachedVersion == Version() && cachedParent == transform().parent()) return cachedRect;
    glm::vec2 size;
    if (Canvas* own = ExactComponent<Canvas>(gameObject()); own && own->isRootCanvas())
        size = own->size();
    else
        size = (maxAnchor - minAnchor) * ParentArea().size() + delta;
    // Puts the pivot at the local origin: pivot 0.5 and size 100 by 40 give a corner of -50, -20.
    glm::vec2 corner = -pivotPoint * size;
    cachedRect = { corner.x, corner.y, size.x, size.y };
    cachedVersion = Version();
    cachedParent = transform().parent();
    return cachedRect;
}

void UiRect::Apply()
{
    if (Canvas* own = ExactComponent<Canvas>(gameObject()); own && own->isRootCanvas()) {
        own->Apply();
        return;
    }
    SyncFromTransform();
    Rect parent = ParentArea();
    glm::vec2 low = parent.min() + minAnchor * parent.size();
    glm::vec2 high = parent.min() + maxAnchor * parent.size();
    // In a centred parent 800 wide, both anchors at 0 put low and high at -400, so position 20
    // gives local x -380. With anchors 0..1 and pivot 0.5 the reference point is 0 instead.
    glm::vec2 local = low + (high - low) * pivotPoint + position;
    glm::vec3 current = transform().localPosition();
    if (!hasWritten || current.x != local.x || current.y != local.y)
        transform().SetLocalPosition({ local.x, local.y, current.z });
    // Remembered so that SyncFromTransform can tell this write from a move made elsewhere.
    written = local;
    hasWritten = true;
}

std::array<glm::vec3, 4> UiRect::WorldCorners() const
{
    Rect area = rect();
    const glm::mat4& toWorld = transform().localToWorld();
    auto corner = [&](float x, float y) { return glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
    return { corner(area.x, area.y), corner(area.x, area.y + area.height),
        corner(area.x + area.width, area.y + area.height), corner(area.x + area.width, area.y) };
}

bool UiRect::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const
{
    // The screen looks along +z: intersect that ray with the element's plane.
    const glm::mat4& toWorld = transform().localToWorld();
    glm::vec3 origin(toWorld[3]);
    glm::vec3 axisX(toWorld[0]);
    glm::vec3 axisY(toWorld[1]);
    glm::vec3 normal = glm::cross(axisX, axisY);
    // A plane seen edge-on is parallel to the viewing ray, and an axis scaled to nothing leaves no
    // normal, so there is no single hit point.
    if (std::abs(normal.z) < 1e-9f) return false;
    float t = glm::dot(origin - glm::vec3(screen, 0.0f), normal) / normal.z;
    glm::vec3 hit(screen, t);
    glm::vec3 offset = hit - origin;
    // Solve offset = a·axisX + b·axisY in the plane.
    float xx = glm::dot(axisX, axisX), xy = glm::dot(axisX, axisY), yy = glm::dot(axisY, axisY);
    // The axes need not be of unit length or at right angles. With axes (2,0,0) and (0,2,0) and
    // offset (10,4,0), det is 16 and the result is 20*4/16 = 5 and 8*4/16 = 2.
    float det = xx * yy - xy * xy;
    if (std::abs(det) < 1e-12f) return false;
    float ox = glm::dot(offset, axisX), oy = glm::dot(offset, axisY);
    local = { (ox * yy - oy * xy) / det, (oy * xx - ox * xy) / det };
    return true;
}

bool UiRect::ContainsScreenPoint(glm::vec2 screen) const
{
    glm::vec2 local;
    // The order matters: local is only set when ScreenToLocal succeeds.
    return ScreenToLocal(screen, local) && rect().Contains(local);
}

} // namespace engine
