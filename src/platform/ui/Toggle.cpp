/*
 * Keeps an on/off state in step with its checkmark, its group and its listeners. Clicks and both
 * public setters go through Set, which stores the value, lets the group object or switch others
 * off, updates the mark and then reports. Registration with the group follows activation and
 * deactivation.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/Reflector.h"
#include "platform/ui/ToggleGroup.h"

namespace engine {

REGISTER_COMPONENT(Toggle)
REGISTER_OPERATION(Toggle, SetIsOn)

void Toggle::Reflect(Reflector& r)
{
    Selectable::Reflect(r);
    r.Field("isOn", on);
    r.Field("graphic", graphic);
    r.Field("group", toggleGroup);
    r.Field("onValueChanged", onValueChanged.bindings);
}

void Toggle::OnCreate()
{
    Selectable::OnCreate();
    UpdateGraphic();
}

void Toggle::OnActivate()
{
    if (ToggleGroup* g = toggleGroup.get()) g->RegisterToggle(*this);
}

void Toggle::OnDeactivate()
{
    Selectable::OnDeactivate();
    if (ToggleGroup* g = toggleGroup.get()) g->UnregisterToggle(*this);
}

ToggleGroup* Toggle::group() const { return toggleGroup.get(); }

void Toggle::SetGroup(ToggleGroup* group)
{
    if (ToggleGroup* old = toggleGroup.get()) old->UnregisterToggle(*this);
    toggleGroup = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(*this);
        // Joining while on switches the group's other toggles off.
        if (on) group->NotifyToggleOn(*this);
    }
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify)
{
    if (on == value) return;
    bool before = on;
    // Stored before asking the group, whose AnyTogglesOn must see the new state. Switching off the
    // last one finds none on, so `on` returns to true and nothing is reported. A toggle displaced
    // by another finds that one on and stays off.
    on = value;
    ToggleGroup* g = toggleGroup.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        if (on || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            // The last toggle on in a group that needs one stays on.
            on = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    UpdateGraphic();
    if (!notify || on == before) return;
    // In a group only the toggle being switched on acts; code still hears both sides.
    if (on || !g) onValueChanged.RunBindings(on);
    onValueChanged.RunActions(on);
}

void Toggle::OnPointerClick(const PointerEvent&)
{
    if (interactable() && isActiveAndEnabled()) SetIsOn(!on);
}

void Toggle::UpdateGraphic()
{
    // Hides the mark through its fade, leaving its colour alone.
    if (Graphic* mark = graphic.get()) mark->fade = on ? 1.0f : 0.0f;
}

} // namespace engine
