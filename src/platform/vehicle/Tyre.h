#pragma once

#include <string>

#include <glm/glm.hpp>
#include <tl/expected.hpp>

namespace engine {

class Reflector;

/// Grip of one tyre (or one pair of twin tyres) on dry asphalt. Shapes are Magic Formula
/// coefficients B, C, E; the peak value D is the friction times the load.
struct TyreSettings {
    float longitudinalFriction = 0.85f; ///< peak friction coefficient along the wheel
    float lateralFriction = 0.8f; ///< peak friction coefficient across it
    glm::vec3 longitudinalShape { 11.0f, 1.7f, 0.3f }; ///< B, C, E over the slip ratio
    glm::vec3 lateralShape { 8.0f, 1.6f, 0.3f }; ///< B, C, E over the slip angle in radians
    float rollingResistance = 0.006f; ///< rolling drag as a share of the load
    /// m/s: below this, slips are measured against this speed instead of the road speed, so
    /// they stay finite at a standstill.
    float lowSpeed = 2.0f;

    void Reflect(Reflector& r);
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// A slip-based tyre: longitudinal force from the slip ratio, lateral force from the slip angle,
/// both shrinking together when the tyre slips both ways at once. Forces in N on the tyre from
/// the road, in the wheel's ground frame (+x along the wheel's heading, +y to its right).
class Tyre {
public:
    struct Force {
        float longitudinal = 0.0f; ///< N, + drives the wheel forward
        float lateral = 0.0f; ///< N, + pushes to the wheel's right
    };

    explicit Tyre(TyreSettings settings = {});

    const TyreSettings& Settings() const { return settings; }

    /// Forces for `load` N pressing the tyre down, a slip ratio (+ when the tread runs faster
    /// than the road: driving; -1 locked) and a slip angle in radians (+ when the contact slides
    /// to the right, which pushes it left).
    Force AtSlip(float load, float slipRatio, float slipAngle) const;
    /// What the road can give the tyre at these slips, for a solver that holds the tread to the
    /// road: `longitudinal` is the most it can give along the wheel (0 or more) - while the tread
    /// grips (slip within the peak) all that the lateral force leaves on the friction ellipse,
    /// once it slides the sliding force; `lateral` is the force across the wheel, as AtSlip.
    Force Grip(float load, float slipRatio, float slipAngle) const;
    /// Forces from the contact's speeds in m/s: `forward` and `sideways` (+ right) over the road,
    /// and `tread`, the tread's speed (wheel rad/s × radius).
    Force At(float load, float forward, float sideways, float tread) const;

    /// (tread − forward) / max(|forward|, lowSpeed).
    float SlipRatio(float forward, float tread) const;
    /// atan(sideways / max(|forward|, lowSpeed)).
    float SlipAngle(float forward, float sideways) const;
    /// N of rolling drag along the wheel for `load` at `forward` m/s (opposing it, fading to 0
    /// at a standstill).
    float RollingResistance(float load, float forward) const;

    /// Where the pure-slip curves peak: slip ratio and slip angle (radians).
    float PeakSlipRatio() const { return peakRatio; }
    float PeakSlipAngle() const { return peakAngle; }

    /// Pacejka's Magic Formula with D = 1.
    static float MagicFormula(float slip, const glm::vec3& shape);

private:
    TyreSettings settings;
    float peakRatio = 0.1f;
    float peakAngle = 0.15f;
};

} // namespace engine
