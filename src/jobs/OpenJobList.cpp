#include "jobs/OpenJobList.h"

#include "platform/scene/Reflector.h"

namespace game {

REGISTER_COMPONENT(OpenJobList)

void OpenJobList::Reflect(engine::Reflector& r) { r.Field("hasEntered", hasEntered); }

} // namespace game
