/*
 * Keeps a button pressed while at least one pointer holds it, tracking pointers by id.
 */
#include "platform/vehicle/TouchButton.h"

#include <algorithm>

#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(TouchButton)

void TouchButton::Reflect(Reflector& r) { r.Field("pressing", pressing); }

void TouchButton::OnPointerDown(const PointerEvent& event)
{
    // Each id is listed once, so pressing ends only when the last pointer lifts.
    if (std::find(holding.begin(), holding.end(), event.pointerId) == holding.end()) holding.push_back(event.pointerId);
    pressing = true;
}

void TouchButton::OnPointerUp(const PointerEvent& event)
{
    std::erase(holding, event.pointerId);
    pressing = !holding.empty();
}

void TouchButton::OnDeactivate()
{
    // Forgets held pointers, so none keeps the button pressed after reactivation.
    holding.clear();
    pressing = false;
}

} // namespace engine
