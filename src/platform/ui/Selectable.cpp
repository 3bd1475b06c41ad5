/*
 * Keeps whether a control can be used and how many pointers press it, and turns both into one
 * tint. The handlers that change either end up in UpdateTint, and a control that is disabled or
 * deactivated gives up the selection if it holds it.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/Reflector.h"
#include "platform/ui/EventSystem.h"

namespace engine {

void Selectable::Reflect(Reflector& r)
{
    r.Field("interactable", canInteract);
    r.Field("targetGraphic", targetGraphic);
    r.Field("normalColor", normalColor);
    r.Field("pressedColor", pressedColor);
    r.Field("disabledColor", disabledColor);
}

void Selectable::OnCreate()
{
    if (!targetGraphic) targetGraphic = Get<Graphic>();
    UpdateTint();
}

void Selectable::OnDeactivate()
{
    pressCount = 0;
    UpdateTint();
    if (EventSystem::selected() == this) EventSystem::SetSelected(nullptr);
}

void Selectable::SetInteractable(bool interactable)
{
    canInteract = interactable;
    if (!canInteract && EventSystem::selected() == this) EventSystem::SetSelected(nullptr);
    UpdateTint();
}

void Selectable::Select() { EventSystem::SetSelected(this); }

void Selectable::OnPointerDown(const PointerEvent&)
{
    ++pressCount;
    UpdateTint();
}

void Selectable::OnPointerUp(const PointerEvent&)
{
    // An up can arrive after OnDeactivate has cleared the count, which must not go below zero.
    if (pressCount > 0) --pressCount;
    UpdateTint();
}

void Selectable::UpdateTint()
{
    Graphic* graphic = targetGraphic.get();
    if (!graphic) return;
    // Disabled wins over pressed, and pressed over normal.
    graphic->tint = !canInteract ? disabledColor : pressCount > 0 ? pressedColor : normalColor;
}

} // namespace engine
