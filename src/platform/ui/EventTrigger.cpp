/*
 * Exposes the drag threshold flag and the press, release and click bindings; drag actions can come
 * only from code.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(EventTrigger)

void EventTrigger::Reflect(Reflector& r)
{
    r.Field("useDragThreshold", useDragThreshold);
    r.Field("pointerDown", pointerDown.bindings);
    r.Field("pointerUp", pointerUp.bindings);
    r.Field("pointerClick", pointerClick.bindings);
}

} // namespace engine
