/*
 * Places the object it sits on behind the target by the target's yaw and aims it at a point above
 * the target. OnStart puts it there at once, and each OnLateFrame eases it on from where it
 * stands.
 */
#include "platform/vehicle/TruckFollowCamera.h"

#include <limits>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"

namespace engine {

REGISTER_COMPONENT(TruckFollowCamera)

namespace {

glm::vec3 Behind(const Transform& target, const glm::vec3& offset)
{
    // Heading only: the camera does not roll or pitch with the truck's body.
    return target.position() + Math::Euler(0.0f, Math::Yaw(target.rotation()), 0.0f) * offset;
}

} // namespace

void TruckFollowCamera::Reflect(Reflector& r)
{
    r.Field("target", target);
    r.Field("offset", offset);
    r.Field("lookHeight", lookHeight);
    r.Field("smoothTime", smoothTime);
}

void TruckFollowCamera::OnStart()
{
    if (Transform* followed = target.get()) {
        transform().SetPosition(Behind(*followed, offset));
        transform().LookAt(followed->position() + glm::vec3(0.0f, lookHeight, 0.0f));
    }
}

void TruckFollowCamera::OnLateFrame()
{
    Transform* followed = target.get();
    // Without a target the camera stays where it was left.
    if (!followed) return;
    // velocity carries the easing from frame to frame; infinity sets no speed limit.
    glm::vec3 position = Math::SmoothDamp(transform().position(), Behind(*followed, offset), velocity, smoothTime,
        std::numeric_limits<float>::infinity(), Time::Delta());
    transform().SetPosition(position);
    transform().LookAt(followed->position() + glm::vec3(0.0f, lookHeight, 0.0f));
}

} // namespace engine
