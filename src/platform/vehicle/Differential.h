#pragma once

#include <span>
#include <string>

#include <tl/expected.hpp>

namespace engine {

class Reflector;

/// The final drive in the driven axles.
struct DifferentialSettings {
    float finalDrive = 2.64f; ///< propshaft turns per wheel turn
    float efficiency = 0.97f; ///< share of the torque that reaches the wheels, 0..1

    void Reflect(Reflector& r);
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// An open differential over the driven wheels: every wheel gets the same share of the
/// propshaft torque, and the propshaft turns with the wheels' average.
class Differential {
public:
    explicit Differential(DifferentialSettings settings = {});

    const DifferentialSettings& Settings() const { return settings; }

    /// Propshaft rad/s from the driven wheels' rad/s (0 for none).
    float InputSpeed(std::span<const float> wheelOmega) const;
    /// N·m each of `wheels` driven wheels gets from `propshaftTorque` N·m (0 for none).
    float WheelTorque(float propshaftTorque, int wheels) const;

private:
    DifferentialSettings settings;
};

} // namespace engine
