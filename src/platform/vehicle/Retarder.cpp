/*
 * Gives the retarder's braking torque from lever position and output speed, holding nothing but
 * its settings.
 */
#include "platform/vehicle/Retarder.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"

namespace engine {

void RetarderSettings::Reflect(Reflector& r)
{
    r.Field("maxTorque", maxTorque);
    r.Field("fullTorqueSpeed", fullTorqueSpeed);
}

tl::expected<void, std::string> RetarderSettings::Check() const
{
    // Zero is allowed and gives a retarder that never brakes; fullTorqueSpeed must be above 0
    // because Torque divides by it.
    if (!(maxTorque >= 0.0f)) return tl::unexpected(fmt::format("maxTorque must be 0 or more (is {})", maxTorque));
    if (!(fullTorqueSpeed > 0.0f))
        return tl::unexpected(fmt::format("fullTorqueSpeed must be above 0 (is {})", fullTorqueSpeed));
    return {};
}

Retarder::Retarder(RetarderSettings retarderSettings)
    : settings(retarderSettings)
{
}

float Retarder::Torque(float lever, float outputOmega) const
{
    // A fluid coupling's torque grows with the square of its speed until the valve limits it.
    float speed = Math::Clamp01(std::abs(outputOmega) / settings.fullTorqueSpeed);
    // At half of fullTorqueSpeed a quarter is left: 800 N·m by default with the lever fully on.
    // The result has no sign, so the caller applies it against the turn.
    return Math::Clamp01(lever) * settings.maxTorque * speed * speed;
}

} // namespace engine
