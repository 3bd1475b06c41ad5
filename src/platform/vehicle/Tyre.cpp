/*
 * Turns wheel slip into road forces along and across a tyre. The constructor finds where each slip
 * curve peaks, and AtSlip divides the slips by those peaks so that both directions can be combined
 * into one number. At feeds AtSlip from contact speeds, while Grip reshapes its result into a
 * limit for a solver that finds the lengthwise force itself. The peaks are derived once from the
 * settings, so a tyre with other settings has to be built anew.
 */
#include "platform/vehicle/Tyre.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"

namespace engine {

namespace {

// Where `shape` peaks on (0, limit], by a coarse scan and a golden-section refinement.
float PeakOf(const glm::vec3& shape, float limit)
{
    constexpr int kSteps = 200;
    float best = limit;
    float bestValue = -1.0f;
    for (int i = 1; i <= kSteps; ++i) {
        float s = limit * static_cast<float>(i) / kSteps;
        float value = Tyre::MagicFormula(s, shape);
        if (value > bestValue) {
            bestValue = value;
            best = s;
        }
    }
    // The best sample lies within one step of the true peak, so the search goes on between its two
    // neighbours. With a limit of 1 that bracket is 0.01 wide, and forty rounds shrink it beyond
    // float precision.
    float step = limit / kSteps;
    float a = std::max(best - step, 1e-6f);
    float b = std::min(best + step, limit);
    constexpr float kGolden = 0.6180340f;
    for (int i = 0; i < 40; ++i) {
        float c = b - (b - a) * kGolden;
        float d = a + (b - a) * kGolden;
        // Keeps the part of the bracket around the higher probe, which holds the peak as long as
        // the curve has a single hump there.
        if (Tyre::MagicFormula(c, shape) > Tyre::MagicFormula(d, shape))
            b = d;
        else
            a = c;
    }
    return 0.5f * (a + b);
}

} // namespace

void TyreSettings::Reflect(Reflector& r)
{
    r.Field("longitudinalFriction", longitudinalFriction);
    r.Field("lateralFriction", lateralFriction);
    r.Field("longitudinalShape", longitudinalShape);
    r.Field("lateralShape", lateralShape);
    r.Field("rollingResistance", rollingResistance);
    r.Field("lowSpeed", lowSpeed);
}

tl::expected<void, std::string> TyreSettings::Check() const
{
    // The tests are written as negated comparisons so that NaN fails them too.
    if (!(longitudinalFriction >= 0.0f) || !(lateralFriction >= 0.0f))
        return tl::unexpected(std::string("longitudinalFriction and lateralFriction must be 0 or more"));
    // With E below 1 the argument of the outer arctangent keeps growing with slip, so the curve
    // does not fold back on itself.
    if (!(longitudinalShape.x > 0.0f && longitudinalShape.y > 0.0f && longitudinalShape.z < 1.0f))
        return tl::unexpected(std::string("longitudinalShape needs B > 0, C > 0 and E < 1"));
    if (!(lateralShape.x > 0.0f && lateralShape.y > 0.0f && lateralShape.z < 1.0f))
        return tl::unexpected(std::string("lateralShape needs B > 0, C > 0 and E < 1"));
    if (!(rollingResistance >= 0.0f))
        return tl::unexpected(fmt::format("rollingResistance must be 0 or more (is {})", rollingResistance));
    // This speed is the divisor of both slips at a standstill, so zero is refused.
    if (!(lowSpeed > 0.0f)) return tl::unexpected(fmt::format("lowSpeed must be above 0 (is {})", lowSpeed));
    return {};
}

Tyre::Tyre(TyreSettings tyreSettings)
    : settings(tyreSettings)
{
    // The default shape (11, 1.7, 0.3) peaks at a slip ratio of about 0.13. A curve still rising
    // at the end of the range gets the limit itself as its peak.
    peakRatio = PeakOf(settings.longitudinalShape, 1.0f);
    peakAngle = PeakOf(settings.lateralShape, Math::kPi * 0.5f);
}

float Tyre::MagicFormula(float slip, const glm::vec3& shape)
{
    // Pacejka's Magic Formula, simplified (Pacejka & Bakker 1992): sin(C atan(Bs − E(Bs − atan Bs))).
    float bs = shape.x * slip;
    return std::sin(shape.y * std::atan(bs - shape.z * (bs - std::atan(bs))));
}

Tyre::Force Tyre::AtSlip(float load, float slipRatio, float slipAngle) const
{
    if (!(load > 0.0f)) return {};
    float sx = slipRatio / peakRatio;
    float sy = slipAngle / peakAngle;
    float s = std::hypot(sx, sy);
    // Without slip there is no direction to share the force over, and the division by s below
    // would fail.
    if (!(s > 1e-7f)) return {};
    // Combined slip: the normalised slip vector sets how the grip is shared, so the forces stay
    // on the friction ellipse (the similarity method, Bakker, Nyborg & Pacejka 1987).
    float along = settings.longitudinalFriction * load * MagicFormula(s * peakRatio, settings.longitudinalShape);
    float across = settings.lateralFriction * load * MagicFormula(s * peakAngle, settings.lateralShape);
    // With sx = 0.6 and sy = 0.8, s is 1: both curves stand at their peak and give 60% of the
    // lengthwise and 80% of the sideways grip. The minus makes the sideways force oppose the
    // slide.
    return { along * sx / s, -across * sy / s };
}

Tyre::Force Tyre::Grip(float load, float slipRatio, float slipAngle) const
{
    if (!(load > 0.0f)) return {};
    Force force = AtSlip(load, slipRatio, slipAngle);
    // Beyond the peak the tread slides, so the limit is the falling curve's force, without its
    // sign.
    if (std::abs(slipRatio) > peakRatio) return { std::abs(force.longitudinal), force.lateral };
    float lateralMax = settings.lateralFriction * load;
    float lateralShare = lateralMax > 0.0f ? force.lateral / lateralMax : 0.0f;
    // The remainder on the friction ellipse: a lateral share of 0.8 leaves 0.6 of the lengthwise
    // grip. The max guards the root against a share that rounds to just above 1.
    float left = std::sqrt(std::max(0.0f, 1.0f - lateralShare * lateralShare));
    return { settings.longitudinalFriction * load * left, force.lateral };
}

float Tyre::SlipRatio(float forward, float tread) const
{
    // A locked wheel at 10 m/s gives -1. At 1 m/s with a lowSpeed of 2 it gives only -0.5.
    return (tread - forward) / std::max(std::abs(forward), settings.lowSpeed);
}

float Tyre::SlipAngle(float forward, float sideways) const
{
    return std::atan(sideways / std::max(std::abs(forward), settings.lowSpeed));
}

Tyre::Force Tyre::At(float load, float forward, float sideways, float tread) const
{
    return AtSlip(load, SlipRatio(forward, tread), SlipAngle(forward, sideways));
}

float Tyre::RollingResistance(float load, float forward) const
{
    constexpr float kFadeSpeed = 0.5f; // m/s
    // The clamp carries the sign of travel and the fade: at 0.25 m/s half the drag acts, so it
    // does not jump when the direction changes.
    return -settings.rollingResistance * std::max(load, 0.0f) * Math::Clamp(forward / kFadeSpeed, -1.0f, 1.0f);
}

} // namespace engine
