/*
 * Turns the worst driven-wheel slip into a throttle share by moving the stored factor toward a
 * target at a limited rate, so each Update builds on the one before.
 */
#include "platform/vehicle/TractionControl.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"

namespace engine {

void TractionControlSettings::Reflect(Reflector& r)
{
    r.Field("enabled", enabled);
    r.Field("slipRatio", slipRatio);
    r.Field("band", band);
    r.Field("cutRate", cutRate);
    r.Field("recoverRate", recoverRate);
}

tl::expected<void, std::string> TractionControlSettings::Check() const
{
    // The tests are written as !(x > 0) so that a NaN fails them too.
    if (!(slipRatio > 0.0f)) return tl::unexpected(fmt::format("slipRatio must be above 0 (is {})", slipRatio));
    if (!(band > 0.0f)) return tl::unexpected(fmt::format("band must be above 0 (is {})", band));
    if (!(cutRate > 0.0f)) return tl::unexpected(fmt::format("cutRate must be above 0 (is {})", cutRate));
    if (!(recoverRate > 0.0f)) return tl::unexpected(fmt::format("recoverRate must be above 0 (is {})", recoverRate));
    return {};
}

TractionControl::TractionControl(TractionControlSettings tractionSettings)
    : settings(tractionSettings)
{
}

float TractionControl::Update(float slipRatio, float dt)
{
    if (!settings.enabled) return factor = 1.0f;
    // With the defaults a slip of 0.245 lies halfway through the band, so 0.5 is allowed; from 1
    // with dt 0.02 the factor drops by 8 * 0.02 to 0.84.
    float allowed = 1.0f - Math::InverseLerp(settings.slipRatio, settings.slipRatio + settings.band, slipRatio);
    float rate = allowed < factor ? settings.cutRate : settings.recoverRate;
    factor = Math::MoveTowards(factor, allowed, rate * std::max(dt, 0.0f));
    return factor;
}

} // namespace engine
