#include "jobs/LoadMap.h"

#include "platform/scene/Reflector.h"

namespace game {

REGISTER_COMPONENT(LoadMap)

void LoadMap::Reflect(engine::Reflector& r)
{
    r.Field("isins", isins);
    r.Field("isunl", isunl);
    r.Field("Loading", Loading);
}

} // namespace game
