/*
 * Places the arrow late in each frame from the followed object's position, then turns it towards
 * the target.
 */
#include "driving/PointerArrow.h"

#include "platform/scene/Reflector.h"
#include "platform/scene/Transform.h"

namespace game {

REGISTER_COMPONENT(PointerArrow)

void PointerArrow::Reflect(engine::Reflector& r)
{
    r.Field("lookAt", lookAt);
    r.Field("follow", follow);
    r.Field("offset", offset);
}

void PointerArrow::Set(engine::Transform* target, engine::Transform* followed)
{
    lookAt = target;
    follow = followed;
    // Runs the late-frame step now, so the arrow does not show at its old place first.
    OnLateFrame();
}

void PointerArrow::OnLateFrame()
{
    engine::Transform* followed = follow.get();
    if (!followed) return;
    glm::vec3 at = followed->position() + offset;
    transform().SetPosition(at);
    engine::Transform* target = lookAt.get();
    if (!target) return;
    // Level: the arrow turns about the vertical only, however far below the trailer stands.
    glm::vec3 towards = target->position() - at;
    towards.y = 0.0f;
    // Closer than 1 cm on the level there is no usable direction, so the heading stays.
    if (glm::dot(towards, towards) < 1e-4f) return;
    transform().LookAt(at + towards);
}

} // namespace game
