#include "platform/ui/EventTrigger.h"

#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(EventTrigger)

void EventTrigger::Reflect(Reflector& r) { r.Field("useDragThreshold", useDragThreshold); }

} // namespace engine
