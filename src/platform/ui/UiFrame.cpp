/*
 * Walks the object tree under the root canvases and flattens it into a list of graphics in drawing
 * order, plus a list of clip regions made by the masks met on the way. Entries name their clip by
 * index and a clip names its parent the same way, so nested masks form a chain that ends at clip
 * 0, the whole screen. Drawing reads the list forwards and Raycast reads it backwards, so the
 * graphic painted last is hit first. The lists hold until the next Clear or Build.
 */
#include "platform/ui/UiFrame.h"

#include <algorithm>

#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRect.h"

namespace engine {

namespace {

Rect Intersect(const Rect& a, const Rect& b)
{
    glm::vec2 low = glm::max(a.min(), b.min());
    glm::vec2 high = glm::max(low, glm::min(a.max(), b.max()));
    return { low.x, low.y, high.x - low.x, high.y - low.y };
}

/// The component as a graphic; the common kinds are told apart by type, without a cast.
Graphic* AsGraphic(Component& component)
{
    const ComponentType* type = &component.Type();
    if (type == &ComponentType::Of<Image>()) return static_cast<Image*>(&component);
    if (type == &ComponentType::Of<Text>()) return static_cast<Text*>(&component);
    if (type == &ComponentType::Of<RawImage>()) return static_cast<RawImage*>(&component);
    // A type listed here is answered without the slower cast, so a class that derives from Graphic
    // must not be added. Unlisted types fall through to dynamic_cast.
    static const ComponentType* const kNotGraphics[] = { &ComponentType::Of<UiRect>(), &ComponentType::Of<Canvas>(),
        &ComponentType::Of<Mask>(), &ComponentType::Of<Button>(), &ComponentType::Of<Toggle>(),
        &ComponentType::Of<Slider>(), &ComponentType::Of<ScrollRect>(), &ComponentType::Of<InputField>() };
    for (const ComponentType* other : kNotGraphics)
        if (type == other) return nullptr;
    return dynamic_cast<Graphic*>(&component);
}

// A rotated element gets the upright box around its corners, which can be larger than the element
// itself; InsideClip tests the exact shape.
Rect ScreenBounds(const UiRect& rect)
{
    auto corners = rect.WorldCorners();
    glm::vec2 low(corners[0]), high(corners[0]);
    for (const glm::vec3& c : corners) {
        low = glm::min(low, glm::vec2(c));
        high = glm::max(high, glm::vec2(c));
    }
    return { low.x, low.y, high.x - low.x, high.y - low.y };
}

} // namespace

void UiFrame::Clear()
{
    list.clear();
    clipList.clear();
    // Clip 0 has no mask and parent -1, so walks up the chain stop there.
    Clip none;
    none.screenBounds = { 0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()) };
    clipList.push_back(none);
}

void UiFrame::Build()
{
    UiRect::InvalidateLayout();
    Clear();
    for (Canvas* canvas : Canvas::Roots())
        Add(*canvas);
}

void UiFrame::Add(Canvas& canvas)
{
    if (clipList.empty()) Clear();
    canvas.Apply();
    Visit(canvas.gameObject(), 0);
}

void UiFrame::Visit(GameObject& object, int clip)
{
    // Returning here skips the whole subtree, as does an object without a UiRect below.
    if (!object.activeSelf() || object.IsDestroying()) return;
    UiRect* rect = ExactComponent<UiRect>(object);
    if (!rect) return;
    // The parent must be placed before its mask bounds are measured and before its children are
    // visited.
    rect->Apply();
    Mask* mask = ExactComponent<Mask>(object);
    bool masking = mask && mask->isActiveAndEnabled();
    for (const auto& component : object.Components()) {
        Graphic* graphic = AsGraphic(*component);
        if (!graphic || !graphic->isActiveAndEnabled() || graphic->IsDestroying()) continue;
        // A mask's own graphics keep the surrounding clip; the new one applies to its children
        // only.
        list.push_back({ graphic, clip, !masking || mask->showMaskGraphic });
    }
    int childClip = clip;
    if (masking) {
        Clip next;
        next.mask = rect;
        next.parent = clip;
        next.screenBounds = Intersect(ScreenBounds(*rect), clipList[static_cast<size_t>(clip)].screenBounds);
        // A simple image's sprite shapes the mask (a round minimap); other kinds clip to the rectangle.
        if (Image* image = ExactComponent<Image>(object);
            image && image->enabled() && image->type == Image::Type::Simple)
            next.shape = image->sprite.get();
        childClip = static_cast<int>(clipList.size());
        clipList.push_back(next);
    }
    for (Transform* child : object.transform().Children())
        Visit(child->gameObject(), childClip);
}

bool UiFrame::InsideClip(int clip, glm::vec2 screen) const
{
    for (int at = clip; at > 0; at = clipList[static_cast<size_t>(at)].parent)
        if (!clipList[static_cast<size_t>(at)].mask->ContainsScreenPoint(screen)) return false;
    return true;
}

GameObject* UiFrame::Raycast(glm::vec2 screen) const
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* graphic = it->graphic;
        // Asked again because a graphic may have been switched off since the list was built.
        if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
        UiRect* rect = graphic->rectTransform();
        if (!rect || !rect->ContainsScreenPoint(screen) || !InsideClip(it->clip, screen)) continue;
        return &graphic->gameObject();
    }
    return nullptr;
}

} // namespace engine
