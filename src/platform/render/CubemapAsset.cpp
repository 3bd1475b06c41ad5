/*
 * Registers the cube map holder as a component and reflects its one field.
 */
#include "platform/render/CubemapAsset.h"

#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(CubemapAsset)

void CubemapAsset::Reflect(Reflector& r) { r.Field("cubemap", cubemap); }

} // namespace engine
