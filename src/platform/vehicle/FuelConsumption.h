#pragma once

namespace engine {

/// The truck's fuel figures, as the dashboard burns them from its fuel gauge.
///
/// istantConsumption = (max(speed, 50) / fuelConsumptionSpeed)² × (rpm × throttle ×
/// fuelConsumptionAtCostantSpeed) / (secondsToCover100Km × 1897), speed in km/h;
/// currentConsumption = istantConsumption / speed above 1 km/h, else 0.
class FuelConsumption {
public:
    /// The per-truck figures of the truck template.
    struct Parameters {
        float fuelConsumptionSpeed = 85.0f; ///< km/h at which the speed factor is 1
        float fuelConsumptionAtCostantSpeed = 1.0f; ///< scale of the whole figure
        float secondsToCover100Km = 4235.0f; ///< s; 100 km at 85 km/h
    };

    /// Whether the figures can be divided by (both divisors above 0 and everything finite).
    static bool Valid(const Parameters& parameters);
    /// istantConsumption for a speed in km/h (sign ignored), engine rpm and throttle 0..1;
    /// 0 for parameters that are not Valid.
    static float Instant(const Parameters& parameters, float speedKmh, float rpm, float throttle);
    /// currentConsumption from istantConsumption and the speed in km/h.
    static float Current(float instant, float speedKmh);
};

} // namespace engine
