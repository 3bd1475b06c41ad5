/*
 * Computes what one wheel's spring and damper push with, either as an impulse over a step or as a
 * force at an instant. Neither method stores anything or applies antiRoll, which involves the
 * wheel across the axle.
 */
#include "platform/vehicle/Suspension.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/scene/Reflector.h"

namespace engine {

void SuspensionSettings::Reflect(Reflector& r)
{
    r.Field("restLength", restLength);
    r.Field("travel", travel);
    r.Field("spring", spring);
    r.Field("damper", damper);
    r.Field("antiRoll", antiRoll);
}

tl::expected<void, std::string> SuspensionSettings::Check() const
{
    if (!(restLength > 0.0f)) return tl::unexpected(fmt::format("restLength must be above 0 (is {})", restLength));
    if (!(travel > 0.0f && travel <= restLength))
        return tl::unexpected(fmt::format("travel must be above 0 and at most restLength (is {})", travel));
    if (!(spring > 0.0f)) return tl::unexpected(fmt::format("spring must be above 0 (is {})", spring));
    if (!(damper >= 0.0f)) return tl::unexpected(fmt::format("damper must be 0 or more (is {})", damper));
    if (!(antiRoll >= 0.0f)) return tl::unexpected(fmt::format("antiRoll must be 0 or more (is {})", antiRoll));
    return {};
}

Suspension::Suspension(SuspensionSettings suspensionSettings)
    : settings(suspensionSettings)
{
}

float Suspension::Impulse(float compression, float compressionSpeed, float effectiveMass, float dt) const
{
    // A wheel at or beyond rest length gives no push, so the damper can't act on it either.
    if (!(dt > 0.0f) || !(effectiveMass > 0.0f) || compression <= 0.0f) return 0.0f;
    // P = dt (k x' + c v') with v' = v − P/m and x' = x + dt v', solved for P.
    float k = settings.spring;
    float c = settings.damper;
    float stiff = k * dt + c;
    // By default 0.1 m of compression at rest, 4000 kg and 0.01 s give 350 / 1.064, about 329 N·s.
    // The divisor grows with stiffness, which keeps a hard spring from overshooting.
    float impulse = dt * (k * compression + stiff * compressionSpeed) / (1.0f + dt * stiff / effectiveMass);
    // Fast rebound can make the damper term outweigh the spring; without the limit the wheel would
    // pull the body down.
    return std::max(impulse, 0.0f);
}

float Suspension::Force(float compression, float compressionSpeed) const
{
    if (compression <= 0.0f) return 0.0f;
    return std::max(settings.spring * compression + settings.damper * compressionSpeed, 0.0f);
}

} // namespace engine
