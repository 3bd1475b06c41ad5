/*
 * Ensures a graphic has a UiRect from its creation on, and caches the lookup.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/Reflector.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRect.h"

namespace engine {

UiRect* Graphic::rectTransform() const
{
    // The cached rect counts only while it belongs to this object; otherwise it is sought again.
    if (UiRect* known = rect.get(); known && &known->gameObject() == &gameObject()) return known;
    rect = ExactComponent<UiRect>(gameObject());
    return rect.get();
}

void Graphic::Reflect(Reflector& r)
{
    r.Field("color", color);
    r.Field("raycastTarget", raycastTarget);
}

void Graphic::OnCreate()
{
    if (!Get<UiRect>()) gameObject().Add<UiRect>();
}

} // namespace engine
