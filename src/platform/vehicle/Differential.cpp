/*
 * Converts between the driven wheels and the propshaft: speeds are averaged and geared up, torque
 * is geared up and split. It keeps no state beyond its settings.
 */
#include "platform/vehicle/Differential.h"

#include <fmt/format.h>

#include "platform/scene/Reflector.h"

namespace engine {

void DifferentialSettings::Reflect(Reflector& r)
{
    r.Field("finalDrive", finalDrive);
    r.Field("efficiency", efficiency);
}

tl::expected<void, std::string> DifferentialSettings::Check() const
{
    if (!(finalDrive > 0.0f)) return tl::unexpected(fmt::format("finalDrive must be above 0 (is {})", finalDrive));
    if (!(efficiency > 0.0f && efficiency <= 1.0f))
        return tl::unexpected(fmt::format("efficiency must be above 0 and at most 1 (is {})", efficiency));
    return {};
}

Differential::Differential(DifferentialSettings differentialSettings)
    : settings(differentialSettings)
{
}

float Differential::InputSpeed(std::span<const float> wheelOmega) const
{
    if (wheelOmega.empty()) return 0.0f;
    float sum = 0.0f;
    for (float omega : wheelOmega)
        sum += omega;
    // Wheels at 10 and 12 rad/s average 11, which a final drive of 2.64 turns into 29.04 rad/s.
    return sum / static_cast<float>(wheelOmega.size()) * settings.finalDrive;
}

float Differential::WheelTorque(float propshaftTorque, int wheels) const
{
    if (wheels <= 0) return 0.0f;
    // Losses come off the torque here but not off the speed: 1000 N·m at 2.64 and 0.97 gives two
    // wheels 1280.4 N·m each.
    return propshaftTorque * settings.finalDrive * settings.efficiency / static_cast<float>(wheels);
}

} // namespace engine
