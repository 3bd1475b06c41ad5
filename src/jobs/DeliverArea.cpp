#include "jobs/DeliverArea.h"

namespace game {

REGISTER_COMPONENT(DeliverArea)

} // namespace game
