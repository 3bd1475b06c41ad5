#pragma once

#include <string>

#include <tl/expected.hpp>

namespace engine {

class Reflector;

/// One wheel's spring and damper. The defaults suit a loaded truck axle end: about 1.5 Hz with
/// 4 t above it, a little under a third of critical damping.
struct SuspensionSettings {
    float restLength = 0.35f; ///< m from the mount to the wheel centre with the spring unloaded
    float travel = 0.25f; ///< m the wheel can rise from there before the bump stop
    float spring = 350000.0f; ///< N/m
    float damper = 22000.0f; ///< N·s/m
    /// N/m of anti-roll bar to the wheel across the axle: while both stand on the road it adds
    /// antiRoll × (this compression − that one) to this wheel's spring and takes it from the
    /// other's, so the body leans less in a bend. 0: no bar.
    float antiRoll = 0.0f;

    void Reflect(Reflector& r);
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// The spring and damper solved implicitly (backward Euler), so any stiffness is stable at any
/// step: the impulse is what the spring and damper give at the end of the step, as in a soft
/// constraint (Catto 2011, "Soft Constraints").
class Suspension {
public:
    explicit Suspension(SuspensionSettings settings = {});

    const SuspensionSettings& Settings() const { return settings; }

    /// N·s pushing the body up over a step of `dt` s, for a `compression` in m (0 at rest
    /// length), closing at `compressionSpeed` m/s, with `effectiveMass` kg of body over the
    /// wheel. Never negative: a spring only pushes.
    float Impulse(float compression, float compressionSpeed, float effectiveMass, float dt) const;
    /// N the spring and damper give at that state (for loads and readouts).
    float Force(float compression, float compressionSpeed) const;

private:
    SuspensionSettings settings;
};

} // namespace engine
