/*
 * Turns its object each frame by its rate times the frame's time and adds up how far it went.
 */
#include "checks/engine/CheckSpinner.h"

#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"

namespace checks {

REGISTER_COMPONENT(CheckSpinner)

void CheckSpinner::Reflect(engine::Reflector& r)
{
    r.Field("degreesPerSecond", degreesPerSecond);
    r.Field("turned", turned);
}

void CheckSpinner::OnFrame()
{
    glm::vec3 step = degreesPerSecond * engine::Time::Delta();
    transform().Rotate(step);
    // Absolute values make turning backwards add as well: -45 degrees a second over 0.02 s adds
    // 0.9.
    turned += glm::max(glm::abs(step.x), glm::max(glm::abs(step.y), glm::abs(step.z)));
}

} // namespace checks
