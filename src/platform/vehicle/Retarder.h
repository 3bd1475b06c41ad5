#pragma once

#include <string>

#include <tl/expected.hpp>

namespace engine {

class Reflector;

/// A hydrodynamic retarder on the gearbox output.
struct RetarderSettings {
    float maxTorque = 3200.0f; ///< N·m at the gearbox output when fully on and fast enough
    float fullTorqueSpeed = 60.0f; ///< output rad/s from which the full torque is available

    void Reflect(Reflector& r);
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// Wear-free braking through the driveline: strong at speed, fading to nothing at a standstill.
class Retarder {
public:
    explicit Retarder(RetarderSettings settings = {});

    const RetarderSettings& Settings() const { return settings; }

    /// N·m of braking (0 or more, opposing the output's turn) at the gearbox output for a lever
    /// of 0..1 with the output turning at `outputOmega` rad/s.
    float Torque(float lever, float outputOmega) const;

private:
    RetarderSettings settings;
};

} // namespace engine
