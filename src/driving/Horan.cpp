#include "driving/Horan.h"

#include "platform/scene/Reflector.h"

namespace game {

REGISTER_COMPONENT(Horan)
REGISTER_OPERATION(Horan, HoranPlay)

void Horan::HoranPlay() { }

} // namespace game
