/*
 * Checks the shapes used for partly filled images, worked out on a unit square. Radial fills are
 * tested as a fan of points whose first entry is the centre and whose remaining entries walk along
 * the square's edge; the two angle helpers turn those points back into degrees so the sweep can be
 * compared with the amount. Linear fills are compared directly as rectangles.
 */
#include "platform/ui/FillGeometry.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace {

using engine::FillGeometry;

/// The angle of a fan point seen from the centre, in degrees of the unit square.
float AngleOf(glm::vec2 fraction)
{
    glm::vec2 d = fraction - glm::vec2(0.5f);
    return std::atan2(d.y, d.x) * engine::Math::kRad2Deg;
}

/// Degrees swept from `from` to `to` in the fill's direction, 0..360.
float Swept(float from, float to, bool clockwise)
{
    // Angles from atan2 lie within -180 to 180, so a difference can be negative, and fmod would
    // keep that sign. Adding 720 first makes it positive: from -90 clockwise to 162 gives -252,
    // then 468, then 108. A full turn reads as 0, so the table stays below an amount of 1.
    float d = clockwise ? from - to : to - from;
    return std::fmod(d + 720.0f, 360.0f);
}

struct RadialCase {
    const char* name;
    float amount;
    int origin;
    bool clockwise;
    float startAngle; // degrees, of the first rim point
    float sweep; // degrees covered
};

// The sweep is the amount times 360, so 0.3 gives 108. Origins 0 to 3 start at the bottom, right,
// top and left. The eighth ends at 135 degrees, exactly on a corner.
const RadialCase kRadialCases[] = {
    // name                  amount  origin clockwise start  sweep
    { "GaugeAtThreeTenths", 0.3f, 0, true, -90.0f, 108.0f },
    { "QuarterFromTheRight", 0.25f, 1, true, 0.0f, 90.0f },
    { "EighthReachesACorner", 0.125f, 2, false, 90.0f, 45.0f },
    { "AlmostFullFromTheLeft", 0.99f, 3, true, 180.0f, 356.4f },
    { "HalfCounterClockwise", 0.5f, 0, false, -90.0f, 180.0f },
};

class FillGeometryRadial : public testing::TestWithParam<RadialCase> { };

TEST_P(FillGeometryRadial, CoversTheAngleOfItsAmount)
{
    const RadialCase& c = GetParam();
    std::vector<glm::vec2> fan = FillGeometry::Radial360(c.amount, c.origin, c.clockwise);
    // An ASSERT, because the lines below index the fan and take its last point.
    ASSERT_GE(fan.size(), 3u);
    EXPECT_EQ(fan[0], glm::vec2(0.5f)) << "a fan from the centre";
    float start = AngleOf(fan[1]);
    EXPECT_NEAR(Swept(c.startAngle, start, c.clockwise), 0.0f, 0.01f);
    EXPECT_NEAR(Swept(start, AngleOf(fan.back()), c.clockwise), c.sweep, 0.01f);
    float previous = 0.0f;
    for (size_t i = 1; i < fan.size(); ++i) {
        glm::vec2 p = fan[i];
        EXPECT_TRUE(
            std::abs(p.x) < 1e-5f || std::abs(p.x - 1) < 1e-5f || std::abs(p.y) < 1e-5f || std::abs(p.y - 1) < 1e-5f)
            << "rim points lie on the rectangle's edge";
        float swept = i == 1 ? 0.0f : Swept(start, AngleOf(p), c.clockwise);
        EXPECT_GE(swept + 1e-3f, previous) << "the rim runs one way";
        previous = swept;
    }
}

INSTANTIATE_TEST_SUITE_P(Amounts, FillGeometryRadial, testing::ValuesIn(kRadialCases),
    [](const testing::TestParamInfo<RadialCase>& info) { return std::string(info.param.name); });

TEST(FillGeometry, EmptyAndFullAreTheEdgeCases)
{
    EXPECT_TRUE(FillGeometry::Radial360(0.0f, 0, true).empty());
    EXPECT_TRUE(FillGeometry::Radial360(std::nanf(""), 0, true).empty());
    // Four points are too few for a centre plus a rim through all four corners, so a full fill is
    // not a fan of the kind tested above.
    EXPECT_EQ(FillGeometry::Radial360(1.0f, 0, true).size(), 4u);
    EXPECT_EQ(FillGeometry::Radial360(0.3f, 7, true)[1], FillGeometry::Radial360(0.3f, 3, true)[1])
        << "an origin out of range counts as the nearest";
}

TEST(FillGeometry, LinearFillsFromItsOrigin)
{
    struct Case {
        float amount;
        bool horizontal;
        int origin;
        engine::Rect expected;
    };
    // Filling from the far side moves the start as well: 0.3 from origin 1 begins at 1 - 0.3 =
    // 0.7. The amount 1.5 is held to 1, which leaves the whole square from either side.
    const Case cases[] = {
        // amount horizontal origin  expected
        { 0.3f, true, 0, { 0, 0, 0.3f, 1 } },
        { 0.3f, true, 1, { 0.7f, 0, 0.3f, 1 } },
        { 0.6f, false, 0, { 0, 0, 1, 0.6f } },
        { 1.5f, false, 1, { 0, 0, 1, 1 } },
    };
    for (const Case& c : cases) {
        engine::Rect r = FillGeometry::Linear(c.amount, c.horizontal, c.origin);
        EXPECT_NEAR(r.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-6f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-6f);
    }
}

} // namespace
