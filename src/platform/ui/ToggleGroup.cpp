/*
 * Holds references to registered toggles and enforces that one being switched on turns the others
 * off. Toggle calls in through RegisterToggle and NotifyToggleOn, and the group calls back into
 * the toggles' setters, which consult it again. Inactive toggles stay out of these decisions
 * because the queries go through Live.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/scene/Reflector.h"
#include "platform/ui/Toggle.h"

namespace engine {

REGISTER_COMPONENT(ToggleGroup)

void ToggleGroup::Reflect(Reflector& r) { r.Field("allowSwitchOff", allowSwitchOff); }

std::vector<Toggle*> ToggleGroup::Live() const
{
    // A fresh list, so handlers may register or unregister toggles while a caller walks it.
    std::vector<Toggle*> live;
    for (const ObjRef<Toggle>& ref : toggles)
        if (Toggle* toggle = ref.get(); toggle && toggle->isActiveAndEnabled()) live.push_back(toggle);
    return live;
}

void ToggleGroup::RegisterToggle(Toggle& toggle)
{
    if (std::find(toggles.begin(), toggles.end(), ObjRef<Toggle>(&toggle)) == toggles.end())
        toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle)
{
    // Also sweeps out references whose toggle is gone.
    toggles.erase(std::remove_if(toggles.begin(), toggles.end(),
                      [&](const ObjRef<Toggle>& ref) { return !ref || ref.get() == &toggle; }),
        toggles.end());
}

// `toggle` must already be on; otherwise the last one switched off would find none on and turn
// itself back on.
void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify)
{
    for (Toggle* other : Live()) {
        if (other == &toggle || !other->isOn()) continue;
        if (notify)
            other->SetIsOn(false);
        else
            other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const
{
    for (Toggle* toggle : Live())
        if (toggle->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> on;
    for (Toggle* toggle : Live())
        if (toggle->isOn()) on.push_back(toggle);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    bool allowed = allowSwitchOff;
    // Lifted for the loop, since the last toggle would otherwise refuse to go off.
    allowSwitchOff = true;
    for (Toggle* toggle : Live()) {
        if (notify)
            toggle->SetIsOn(false);
        else
            toggle->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::OnStart()
{
    // A scene may start with several toggles of a group on: the first one keeps it.
    std::vector<Toggle*> on = ActiveToggles();
    // First means first in registration order; the others go off without an event.
    for (size_t i = 1; i < on.size(); ++i)
        on[i]->SetIsOnWithoutNotify(false);
}

} // namespace engine
