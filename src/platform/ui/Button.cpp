/*
 * Runs the click actions only while the control is interactable and active, and exposes their
 * bindings to the document.
 */
#include "platform/ui/Button.h"

#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(Button)

void Button::Reflect(Reflector& r)
{
    Selectable::Reflect(r);
    r.Field("onClick", onClick.bindings);
}

void Button::OnPointerClick(const PointerEvent&)
{
    if (interactable() && isActiveAndEnabled()) onClick.Invoke();
}

} // namespace engine
