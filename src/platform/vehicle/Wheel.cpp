/*
 * Solves one wheel's spin against its brake and the road. BeginStep sets the step's budgets and
 * clears the running totals, and SolveBrake and SolveRoad then correct the spin in repeated
 * passes. The clamps act on each total and not on the single correction, so a later pass can take
 * back what an earlier one gave.
 */
#include "platform/vehicle/Wheel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/scene/Reflector.h"

namespace engine {

void WheelSettings::Reflect(Reflector& r)
{
    r.Field("radius", radius);
    r.Field("inertia", inertia);
    r.Field("maxBrakeTorque", maxBrakeTorque);
    r.Field("parkingBrakeTorque", parkingBrakeTorque);
    r.Field("maxSteerAngle", maxSteerAngle);
    r.Field("driven", driven);
    r.Field("antiLock", antiLock);
    r.Field("suspension", suspension);
    r.Field("tyre", tyre);
}

tl::expected<void, std::string> WheelSettings::Check() const
{
    if (!(radius > 0.0f)) return tl::unexpected(fmt::format("radius must be above 0 (is {})", radius));
    if (!(inertia > 0.0f)) return tl::unexpected(fmt::format("inertia must be above 0 (is {})", inertia));
    if (!(maxBrakeTorque >= 0.0f) || !(parkingBrakeTorque >= 0.0f))
        return tl::unexpected(std::string("maxBrakeTorque and parkingBrakeTorque must be 0 or more"));
    if (!(maxSteerAngle >= 0.0f && maxSteerAngle < 80.0f))
        return tl::unexpected(fmt::format("maxSteerAngle must be 0 to 80 degrees (is {})", maxSteerAngle));
    if (auto checked = suspension.Check(); !checked) return tl::unexpected("suspension." + checked.error());
    // The prefixes build the path to the bad entry, as in "tyre.lowSpeed must be above 0".
    if (auto checked = tyre.Check(); !checked) return tl::unexpected("tyre." + checked.error());
    return {};
}

Wheel::Wheel(WheelSettings wheelSettings)
    : settings(wheelSettings)
    , tyre(settings.tyre)
    , suspension(settings.suspension)
{
}

void Wheel::BeginStep(float brakeTorque, float extraInertia, float dt)
{
    stepTime = std::max(dt, 0.0f);
    stepInertia = settings.inertia + std::max(extraInertia, 0.0f);
    // Friction as angular impulse: 22000 N·m over 0.02 s is 440 N·m·s, enough to stop 15 kg·m²
    // turning at 20 rad/s, which needs 300.
    brakeBudget = std::max(brakeTorque, 0.0f) * std::max(dt, 0.0f);
    brakeTotal = 0.0f;
    roadLimit = 0.0f;
    roadTotal = 0.0f;
}

void Wheel::SolveBrake()
{
    // The impulse that stops the wheel exactly. Within the budget the spin lands on 0; beyond it
    // the brake slips at full friction.
    float wanted = -omega * stepInertia;
    float total = std::clamp(brakeTotal + wanted, -brakeBudget, brakeBudget);
    omega += (total - brakeTotal) / stepInertia;
    brakeTotal = total;
}

float Wheel::SolveRoad(float forward, float bodyInverseMass)
{
    float r = settings.radius;
    float slip = omega * r - forward;
    // The mass felt at the contact when tread and body both give way. Against an immovable body, a
    // radius of 0.51 m and 15 kg·m² feel like about 58 kg.
    float effectiveMass = 1.0f / (std::max(bodyInverseMass, 0.0f) + r * r / stepInertia);
    float total = std::clamp(roadTotal + slip * effectiveMass, -roadLimit, roadLimit);
    float impulse = total - roadTotal;
    roadTotal = total;
    omega -= impulse * r / stepInertia;
    return impulse;
}

bool Wheel::BrakeHolds() const
{
    constexpr float kStill = 1e-3f; // rad/s
    // A total at the edge of the budget means the brake is slipping, even if the spin happens to
    // be near 0.
    return brakeBudget > 0.0f && std::abs(omega) < kStill && std::abs(brakeTotal) < brakeBudget;
}

float Wheel::LockLimit(float load) const
{
    if (!settings.antiLock) return std::numeric_limits<float>::infinity();
    // With friction 0.85, a load of 30000 N and a radius of 0.51 m this is 13005 N·m.
    return settings.tyre.longitudinalFriction * std::max(load, 0.0f) * settings.radius;
}

} // namespace engine
