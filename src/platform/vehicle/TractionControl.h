#pragma once

#include <string>

#include <tl/expected.hpp>

namespace engine {

class Reflector;

/// Drive slip control: how much slip it allows before it takes the throttle back.
struct TractionControlSettings {
    bool enabled = true;
    float slipRatio = 0.12f; ///< driven-wheel slip ratio it starts to act at (the tyre's grip peaks about here)
    float band = 0.25f; ///< slip ratio above slipRatio at which the throttle is fully cut
    float cutRate = 8.0f; ///< share of the throttle per second it takes back while the wheels spin
    float recoverRate = 2.0f; ///< share of the throttle per second it gives back once the wheels grip

    void Reflect(Reflector& r);
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// Keeps the driven wheels from spinning up under too much torque (the truck's ASR): the
/// throttle is scaled down quickly when they slip and given back gradually when they grip.
class TractionControl {
public:
    explicit TractionControl(TractionControlSettings settings = {});

    const TractionControlSettings& Settings() const { return settings; }

    /// The share of the throttle let through, 0..1, after a step of `dt` s in which the
    /// driven wheel slipping most had `slipRatio`.
    float Update(float slipRatio, float dt);
    float Factor() const { return factor; }

private:
    TractionControlSettings settings;
    float factor = 1.0f;
};

} // namespace engine
