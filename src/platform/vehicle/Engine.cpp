/*
 * Turns throttle and crank speed into net torque, and that torque into crank spin. Torque combines
 * Fuel, FullLoadTorque and FrictionTorque, which work from the rpm they are passed and leave the
 * stored speed alone. Only SetRpm and Integrate change omega, kept in rad/s within 0..maxRpm. The
 * constructor doesn't run Check, yet the divisions here rely on settings that pass it.
 */
#include "platform/vehicle/Engine.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"

namespace engine {

namespace {

// Below this the crank counts as stopped, so friction fades out instead of rocking it.
constexpr float kFrictionFadeRpm = 50.0f;
// rpm below idle at which the idle governor gives full fuel on top of what idling needs.
constexpr float kIdleGovernorBand = 50.0f;

} // namespace

void EngineSettings::Reflect(Reflector& r)
{
    r.Field("maxTorque", maxTorque);
    r.Field("torqueCurve", torqueCurve);
    r.Field("idleRpm", idleRpm);
    r.Field("governorRpm", governorRpm);
    r.Field("governorBand", governorBand);
    r.Field("maxRpm", maxRpm);
    r.Field("inertia", inertia);
    r.Field("displacement", displacement);
    r.Field("frictionFmep", frictionFmep);
    r.Field("starterRpm", starterRpm);
    r.Field("starterTorque", starterTorque);
}

// Stops at the first bad value. Tests are written as !(x > 0) rather than x <= 0 so that NaN fails
// them too.
tl::expected<void, std::string> EngineSettings::Check() const
{
    if (!(maxTorque > 0.0f)) return tl::unexpected(fmt::format("maxTorque must be above 0 (is {})", maxTorque));
    if (torqueCurve.empty()) return tl::unexpected(std::string("torqueCurve needs at least one point"));
    for (size_t i = 0; i < torqueCurve.size(); ++i) {
        if (!(torqueCurve[i].y >= 0.0f) || !std::isfinite(torqueCurve[i].x))
            return tl::unexpected(
                fmt::format("torqueCurve point {} must have a finite rpm and a fraction of 0 or more", i));
        // Equal rpm values are refused as well, since FullLoadTorque divides by the gap between
        // neighbours.
        if (i > 0 && !(torqueCurve[i].x > torqueCurve[i - 1].x))
            return tl::unexpected(fmt::format("torqueCurve rpm must rise from point to point (point {})", i));
    }
    if (!(idleRpm > 0.0f)) return tl::unexpected(fmt::format("idleRpm must be above 0 (is {})", idleRpm));
    if (!(governorRpm > idleRpm))
        return tl::unexpected(fmt::format("idleRpm ({}) must be below governorRpm ({})", idleRpm, governorRpm));
    if (!(governorBand > 0.0f))
        return tl::unexpected(fmt::format("governorBand must be above 0 (is {})", governorBand));
    if (!(maxRpm >= governorRpm))
        return tl::unexpected(fmt::format("maxRpm ({}) must not be below governorRpm ({})", maxRpm, governorRpm));
    if (!(inertia > 0.0f)) return tl::unexpected(fmt::format("inertia must be above 0 (is {})", inertia));
    if (!(displacement > 0.0f))
        return tl::unexpected(fmt::format("displacement must be above 0 (is {})", displacement));
    // A NaN or infinity in one coefficient carries into the sum, so one test covers all three.
    if (!std::isfinite(frictionFmep.x + frictionFmep.y + frictionFmep.z))
        return tl::unexpected(std::string("frictionFmep must be finite"));
    if (!(starterRpm >= 0.0f) || !(starterTorque >= 0.0f))
        return tl::unexpected(std::string("starterRpm and starterTorque must be 0 or more"));
    return {};
}

Engine::Engine(EngineSettings engineSettings)
    : settings(std::move(engineSettings))
{
}

void Engine::SetRpm(float rpm) { omega = Math::Clamp(rpm, 0.0f, settings.maxRpm) * kRpmToRadPerSecond; }

float Engine::FullLoadTorque(float rpm) const
{
    const auto& curve = settings.torqueCurve;
    if (curve.empty()) return 0.0f;
    if (rpm <= curve.front().x) return curve.front().y * settings.maxTorque;
    // The first point at or above rpm closes the segment. With the default curve 700 rpm lies
    // halfway between 600 and 800, giving 0.675 × 2400 = 1620 N·m.
    for (size_t i = 1; i < curve.size(); ++i) {
        if (rpm <= curve[i].x) {
            float t = (rpm - curve[i - 1].x) / (curve[i].x - curve[i - 1].x);
            return Math::LerpUnclamped(curve[i - 1].y, curve[i].y, t) * settings.maxTorque;
        }
    }
    return curve.back().y * settings.maxTorque;
}

float Engine::FrictionTorque(float rpm) const
{
    float thousands = std::max(rpm, 0.0f) / 1000.0f;
    const glm::vec3& f = settings.frictionFmep;
    // Converts bar to pascal; the 1.0e-3 below turns litres into m³. By default 600 rpm gives
    // 1.816 bar and about 185 N·m.
    float fmepPascal = std::max(0.0f, f.x + f.y * thousands + f.z * thousands * thousands) * 1.0e5f;
    // A four-stroke does its work over two turns: T = fmep · Vd / 4π (Heywood 1988, ch. 2).
    float torque = fmepPascal * settings.displacement * 1.0e-3f / (4.0f * Math::kPi);
    return torque * Math::Clamp01(rpm / kFrictionFadeRpm);
}

float Engine::Fuel(float throttle, float rpm) const
{
    if (!running) return 0.0f;
    float fuel = Math::Clamp01(throttle);
    float idle = settings.idleRpm;
    // What idling itself needs, plus a proportional push when the crank sags below idle.
    float idleNeed = FrictionTorque(idle) / (FullLoadTorque(idle) + FrictionTorque(idle));
    // idleNeed is the fuel at which Torque comes out as zero at idle: by default 185 / (1320 +
    // 185), about 0.12. At 575 rpm the sag adds 0.5, so about 0.62 is given with no throttle.
    float idleFuel = idleNeed + (idle - rpm) / kIdleGovernorBand;
    fuel = std::max(fuel, Math::Clamp01(idleFuel));
    // By default 1 up to 2000 rpm, 0.5 at 2050 and 0 from 2100. Applied last, so it limits the
    // idle fuel as well as the driver's.
    float governor = Math::Clamp01((settings.governorRpm - rpm) / settings.governorBand);
    return std::min(fuel, governor);
}

float Engine::Torque(float throttle, float rpm) const
{
    float friction = FrictionTorque(rpm);
    // The curve already has friction taken off, so it's added back here: full fuel then nets
    // exactly the curve value, and zero fuel leaves only the friction drag.
    float combustion = Fuel(throttle, rpm) * (FullLoadTorque(rpm) + friction);
    float starter = 0.0f;
    // Doesn't depend on running. The pull falls linearly with speed, by default 150 N·m at 100
    // rpm, and a starterRpm of 0 means no starter instead of a division by zero.
    if (cranking && settings.starterRpm > 0.0f)
        starter = settings.starterTorque * Math::Clamp01(1.0f - rpm / settings.starterRpm);
    return combustion + starter - friction;
}

void Engine::Integrate(float torque, float dt)
{
    // A zero, negative or NaN step leaves the speed as it is. The lower clamp below keeps friction
    // or clutch load from turning the crank backwards.
    if (!(dt > 0.0f)) return;
    omega = Math::Clamp(omega + torque / settings.inertia * dt, 0.0f, settings.maxRpm * kRpmToRadPerSecond);
}

} // namespace engine
