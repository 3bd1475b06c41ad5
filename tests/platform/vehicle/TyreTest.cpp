/*
 * Pins the default tyre's forces at given slips, its friction peaks, the limit on combined slip,
 * and the slips worked out from speeds. Forces are compared with fixed numbers or with fractions
 * of one common load. The peaks, 0.85 of the load along the wheel and 0.8 across it, return in the
 * later tests as the axes of the friction ellipse.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/vehicle/Tyre.h"

namespace {

using engine::Tyre;

// At this load the friction limits are 42,500 N along the wheel and 40,000 N across it.
constexpr float kLoad = 50000.0f; // N
constexpr float kDeg = 3.14159265f / 180.0f;

TEST(Tyre, ForcesAtGivenSlips)
{
    const Tyre tyre;
    struct Case {
        float slipRatio;
        float slipAngleDegrees;
        float longitudinal; // N
        float lateral; // N
    };
    // Lateral force opposes the slip angle, so +2° gives a negative value, and reversing a slip
    // mirrors its force. In the last row the two slips share the grip: 27,504 N along, against
    // 31,541 N for the same ratio with no angle. The tolerance is 250 N.
    const Case cases[] = {
        // slip ratio  angle°   along      across
        { 0.0f, 0.0f, 0.0f, 0.0f },
        { 0.05f, 0.0f, 31541.0f, 0.0f },
        { -0.05f, 0.0f, -31541.0f, 0.0f },
        { -1.0f, 0.0f, -26688.7f, 0.0f },
        { 0.0f, 2.0f, 0.0f, -16769.8f },
        { 0.0f, -2.0f, 0.0f, 16769.8f },
        { 0.0f, 30.0f, 0.0f, -35551.3f },
        { 0.05f, 4.0f, 27503.6f, -23364.6f },
    };
    for (const Case& c : cases) {
        Tyre::Force force = tyre.AtSlip(kLoad, c.slipRatio, c.slipAngleDegrees * kDeg);
        EXPECT_NEAR(force.longitudinal, c.longitudinal, 0.005f * kLoad) << c.slipRatio << ", " << c.slipAngleDegrees;
        EXPECT_NEAR(force.lateral, c.lateral, 0.005f * kLoad) << c.slipRatio << ", " << c.slipAngleDegrees;
    }
}

TEST(Tyre, PurePeaksReachTheFriction)
{
    const Tyre tyre;
    EXPECT_NEAR(tyre.PeakSlipRatio(), 0.134f, 0.002f);
    EXPECT_NEAR(tyre.PeakSlipAngle() / kDeg, 12.13f, 0.1f);
    // Feeding the peak slips back in checks that the reported positions and the full friction
    // belong together.
    EXPECT_NEAR(tyre.AtSlip(kLoad, tyre.PeakSlipRatio(), 0.0f).longitudinal, 0.85f * kLoad, 1.0f);
    EXPECT_NEAR(tyre.AtSlip(kLoad, 0.0f, tyre.PeakSlipAngle()).lateral, -0.8f * kLoad, 1.0f);
}

TEST(Tyre, CombinedSlipStaysOnTheFrictionEllipse)
{
    const Tyre tyre;
    float worst = 0.0f;
    for (float ratio = -1.0f; ratio <= 1.0f; ratio += 0.02f) {
        for (float angle = -60.0f; angle <= 60.0f; angle += 1.0f) {
            Tyre::Force force = tyre.AtSlip(kLoad, ratio, angle * kDeg);
            // Each force is taken as a share of its own limit, so the squares add up to 1 on the
            // edge of the ellipse. A ratio of 0.05 at 4° gives about 0.647² + 0.584² = 0.76, well
            // inside.
            float along = force.longitudinal / (0.85f * kLoad);
            float across = force.lateral / (0.8f * kLoad);
            worst = std::max(worst, along * along + across * across);
            // Slipping one way takes grip from the other.
            if (std::abs(angle) >= 1.0f) {
                // The ceiling is the lateral force at the same angle with no slip ratio, plus 1 N
                // for rounding. Angles move in whole degrees, so only the straight-ahead case is
                // left out.
                EXPECT_LE(std::abs(force.lateral), std::abs(tyre.AtSlip(kLoad, 0.0f, angle * kDeg).lateral) + 1.0f);
            }
        }
    }
    EXPECT_LE(worst, 1.0f + 1e-4f);
}

TEST(Tyre, NoLoadNoForceAndForceGrowsWithLoad)
{
    const Tyre tyre;
    EXPECT_EQ(tyre.AtSlip(0.0f, 0.1f, 0.1f).longitudinal, 0.0f);
    EXPECT_EQ(tyre.AtSlip(-100.0f, 0.1f, 0.1f).lateral, 0.0f);
    // Doubling the load at unchanged slips must double both forces; the friction coefficients
    // don't fall off with load.
    Tyre::Force half = tyre.AtSlip(kLoad / 2, 0.08f, 3.0f * kDeg);
    Tyre::Force full = tyre.AtSlip(kLoad, 0.08f, 3.0f * kDeg);
    EXPECT_NEAR(full.longitudinal, 2.0f * half.longitudinal, 1.0f);
    EXPECT_NEAR(full.lateral, 2.0f * half.lateral, 1.0f);
}

TEST(Tyre, SlipsFromSpeedsStayFiniteAtAStandstill)
{
    const Tyre tyre;
    struct Case {
        float forward;
        float sideways;
        float tread;
        float ratio;
        float angleDegrees;
    };
    // The ratio is (tread − forward) over the size of the forward speed, and the rows at
    // standstill fit a divisor of 2 instead of zero: (11 − 10) / 10 = 0.1, but 1 / 2 = 0.5 at
    // rest. The angles follow the same rule, atan(1 / 10) = 5.71° and atan(1 / 2) = 26.57°.
    const Case cases[] = {
        // forward  sideways tread   ratio    angle°
        { 10.0f, 0.0f, 11.0f, 0.1f, 0.0f },
        { 10.0f, 0.0f, 0.0f, -1.0f, 0.0f },
        { -10.0f, 0.0f, -11.0f, -0.1f, 0.0f },
        { 10.0f, 1.0f, 10.0f, 0.0f, 5.7106f },
        { 0.0f, 0.0f, 1.0f, 0.5f, 0.0f },
        { 0.0f, 1.0f, 0.0f, 0.0f, 26.565f },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(tyre.SlipRatio(c.forward, c.tread), c.ratio, 1e-5f);
        EXPECT_NEAR(tyre.SlipAngle(c.forward, c.sideways) / kDeg, c.angleDegrees, 1e-3f);
        Tyre::Force force = tyre.At(kLoad, c.forward, c.sideways, c.tread);
        EXPECT_TRUE(std::isfinite(force.longitudinal) && std::isfinite(force.lateral));
    }
}

TEST(Tyre, GripLeavesWhatTheLateralForceSpares)
{
    const Tyre tyre;
    // Rolling straight: the whole longitudinal grip is there for a solver to use.
    EXPECT_NEAR(tyre.Grip(kLoad, 0.0f, 0.0f).longitudinal, 0.85f * kLoad, 1.0f);
    // Cornering at the peak angle: nothing is left along the wheel.
    EXPECT_NEAR(tyre.Grip(kLoad, 0.0f, tyre.PeakSlipAngle()).longitudinal, 0.0f, 0.01f * kLoad);
    // Half the lateral grip used leaves √(1 − ¼) of the longitudinal.
    float angle = 0.0f;
    // Climbs from zero to the first angle that gives 0.4 of the load, half the lateral limit.
    // Starting at zero finds the point before the peak, and the tiny step keeps the overshoot
    // negligible.
    while (std::abs(tyre.AtSlip(kLoad, 0.0f, angle).lateral) < 0.4f * kLoad)
        angle += 1e-5f;
    // √0.75 × 42,500 is about 36,806 N, allowed to be 100 N off.
    EXPECT_NEAR(tyre.Grip(kLoad, 0.0f, angle).longitudinal, 0.85f * kLoad * std::sqrt(0.75f), 0.002f * kLoad);
    // Sliding past the peak: the sliding force.
    EXPECT_NEAR(tyre.Grip(kLoad, -1.0f, 0.0f).longitudinal, 26688.7f, 0.005f * kLoad);
}

TEST(Tyre, RollingResistanceOpposesTheRoll)
{
    const Tyre tyre;
    // The drag is 0.006 × 50,000 = 300 N against the motion, and exactly zero at rest, so it can't
    // set a standing wheel moving.
    EXPECT_NEAR(tyre.RollingResistance(kLoad, 10.0f), -0.006f * kLoad, 1e-3f);
    EXPECT_NEAR(tyre.RollingResistance(kLoad, -10.0f), 0.006f * kLoad, 1e-3f);
    EXPECT_EQ(tyre.RollingResistance(kLoad, 0.0f), 0.0f);
}

} // namespace
