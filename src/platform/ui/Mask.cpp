/*
 * Registers the Mask component and reflects its one setting, showMaskGraphic.
 */
#include "platform/ui/Mask.h"

#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(Mask)

void Mask::Reflect(Reflector& r) { r.Field("showMaskGraphic", showMaskGraphic); }

} // namespace engine
