/*
 * Computes fuel figures from speed, rpm and throttle without keeping state; the result of Instant
 * is meant to be handed to Current.
 */
#include "platform/vehicle/FuelConsumption.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kSpeedFloor = 50.0f; // km/h; slower driving burns as at this speed
constexpr float kScale = 1897.0f;
constexpr float kStandingSpeed = 1.0f; // km/h

} // namespace

bool FuelConsumption::Valid(const Parameters& p)
{
    return p.fuelConsumptionSpeed > 0.0f && p.secondsToCover100Km > 0.0f && std::isfinite(p.fuelConsumptionSpeed)
        && std::isfinite(p.secondsToCover100Km) && std::isfinite(p.fuelConsumptionAtCostantSpeed);
}

float FuelConsumption::Instant(const Parameters& p, float speedKmh, float rpm, float throttle)
{
    if (!Valid(p)) return 0.0f;
    // The floor keeps a standing truck burning: at 0 km/h with the defaults the factor is 50/85,
    // about 0.35 once squared.
    float speedFactor = std::max(std::abs(speedKmh), kSpeedFloor) / p.fuelConsumptionSpeed;
    return speedFactor * speedFactor * (rpm * throttle * p.fuelConsumptionAtCostantSpeed)
        / (p.secondsToCover100Km * kScale);
}

float FuelConsumption::Current(float instant, float speedKmh)
{
    // Avoids dividing by a speed near zero; reversing, with a negative speed, also gives 0.
    if (speedKmh > kStandingSpeed) return instant / speedKmh;
    return 0.0f;
}

} // namespace engine
