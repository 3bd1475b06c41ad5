#include "platform/vehicle/Clutch.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"

namespace engine {

namespace {

// Input shaft rpm below idle at which the road stops carrying the engine; from there to
// kRoadCarriesAbove above idle the clutch closes with road speed alone.
constexpr float kRoadReleasesBelow = 100.0f;
constexpr float kRoadCarriesAbove = 50.0f;
constexpr float kThrottleForLaunch = 0.02f;

} // namespace

void ClutchSettings::Reflect(Reflector& r)
{
    r.Field("maxTorque", maxTorque);
    r.Field("engageRpm", engageRpm);
    r.Field("lockRpm", lockRpm);
    r.Field("closeRate", closeRate);
}

tl::expected<void, std::string> ClutchSettings::Check() const
{
    if (!(maxTorque > 0.0f)) return tl::unexpected(fmt::format("maxTorque must be above 0 (is {})", maxTorque));
    if (!(lockRpm > engageRpm))
        return tl::unexpected(fmt::format("engageRpm ({}) must be below lockRpm ({})", engageRpm, lockRpm));
    if (!(closeRate > 0.0f)) return tl::unexpected(fmt::format("closeRate must be above 0 (is {})", closeRate));
    return {};
}

Clutch::Clutch(ClutchSettings clutchSettings)
    : settings(std::move(clutchSettings))
{
}

void Clutch::SetEngagement(float value)
{
    engagement = Math::Clamp01(value);
    byRoad = engagement;
}

void Clutch::Update(float engineRpm, float inputRpm, float engineTorque, float throttle, float idleRpm, bool inGear,
    bool engineRunning, float dt)
{
    if (!inGear || !engineRunning) {
        engagement = 0.0f;
        byRoad = 0.0f;
        return;
    }
    if (!(dt > 0.0f)) return;
    // Above idle the road turns the engine; the band below lets it go as the truck stops.
    float roadTarget = Math::InverseLerp(idleRpm - kRoadReleasesBelow, idleRpm + kRoadCarriesAbove, inputRpm);
    byRoad = roadTarget < byRoad ? roadTarget : Math::MoveTowards(byRoad, roadTarget, settings.closeRate * dt);
    // A launch passes the engine's torque times 0..2 by engine speed: the engine settles where
    // the two balance, and cannot be pulled below engageRpm.
    float byLaunch = 0.0f;
    if (throttle > kThrottleForLaunch && engineTorque > 0.0f) {
        float share = 2.0f * Math::InverseLerp(settings.engageRpm, settings.lockRpm, engineRpm);
        byLaunch = Math::Clamp01(engineTorque * share / settings.maxTorque);
    }
    engagement = std::max(byRoad, byLaunch);
}

} // namespace engine
