#include "jobs/TruckDamage.h"

#include "platform/scene/Reflector.h"

namespace game {

REGISTER_COMPONENT(TruckDamage)

void TruckDamage::Reflect(engine::Reflector& r) { r.Field("isTrailer", isTrailer); }

} // namespace game
