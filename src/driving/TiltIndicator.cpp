/*
 * Turns its own picture each frame by the shared Vdx_MobileButtons' gyroInput, or holds it level
 * while there is no such instance.
 */
#include "driving/TiltIndicator.h"

#include "driving/Vdx_MobileButtons.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Transform.h"

namespace game {

REGISTER_COMPONENT(TiltIndicator)

void TiltIndicator::Reflect(engine::Reflector& r) { r.Field("fullLean", fullLean); }

void TiltIndicator::OnFrame()
{
    const Vdx_MobileButtons* controls = Vdx_MobileButtons::instance.get();
    float steer = controls ? controls->gyroInput : 0.0f;
    // A steer of 0.5 with a fullLean of 25 gives -12.5 degrees about z, which is clockwise.
    transform().SetLocalEulerAngles({ 0.0f, 0.0f, -steer * fullLean });
}

} // namespace game
