/*
 * Checks a single curve segment without a scene: its end points, the evenly spaced straight case
 * and its arc length. Lengths are judged against a chord sum over the segment's own Position, so
 * the tests that pin Position to known points underpin the length test.
 */
#include "platform/spline/CatmullRomSegment.h"

#include <gtest/gtest.h>

using engine::CatmullRomSegment;

namespace {

// Approaches the arc length from below as pieces grows, since a chord is never longer than its
// arc. With pieces below 1 the loop is skipped and the result is 0.
double ChordLength(const CatmullRomSegment& segment, double u0, double u1, int pieces)
{
    double sum = 0.0;
    glm::dvec3 previous = segment.Position(u0);
    for (int i = 1; i <= pieces; ++i) {
        glm::dvec3 next = segment.Position(u0 + (u1 - u0) * i / pieces);
        sum += glm::length(next - previous);
        previous = next;
    }
    return sum;
}

TEST(CatmullRomSegment, RunsFromTheSecondPointToTheThird)
{
    CatmullRomSegment segment({ -3, 0, 1 }, { 0, 0, 0 }, { 4, 1, 5 }, { 9, 0, 2 });
    EXPECT_NEAR(glm::length(segment.Position(0.0) - glm::dvec3(0, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(glm::length(segment.Position(1.0) - glm::dvec3(4, 1, 5)), 0.0, 1e-12);
}

TEST(CatmullRomSegment, EvenlySpacedPointsOnALineGiveTheLineItself)
{
    CatmullRomSegment segment({ 0, 0, 0 }, { 2, 0, 0 }, { 4, 0, 0 }, { 6, 0, 0 });
    EXPECT_DOUBLE_EQ(segment.Length(), 2.0);
    // Even spacing makes the speed constant at 2, so x is 2 + 0.25 * 2 = 2.5.
    EXPECT_NEAR(segment.Position(0.25).x, 2.5, 1e-12);
    EXPECT_NEAR(segment.Derivative(0.7).x, 2.0, 1e-12);
}

TEST(CatmullRomSegment, LengthAgreesWithAFineChordSumOverAnyPart)
{
    // Uneven spacing and a sharp bend: the quadrature still has to be exact to well under 0.1 %.
    CatmullRomSegment segment({ 0, 0, 0 }, { 0.5, 0, 0.2 }, { 8, 3, -6 }, { 2, 9, 1 });
    for (auto [u0, u1] : { std::pair { 0.0, 1.0 }, { 0.0, 0.3 }, { 0.3, 0.9 }, { 0.95, 1.0 } }) {
        double exact = ChordLength(segment, u0, u1, 200000);
        EXPECT_NEAR(segment.Length(u0, u1), exact, exact * 1e-6) << u0 << ".." << u1;
    }
    EXPECT_NEAR(segment.Length(0.0, 0.4) + segment.Length(0.4, 1.0), segment.Length(), 1e-9);
    EXPECT_EQ(segment.Length(0.6, 0.6), 0.0);
}

} // namespace
