/*
 * Checks lanes laid along a road spline or through bare points: position and tangent at a
 * distance, behaviour beyond the ends, the nearest point and the length inside a ball. The fixture
 * builds roads as scene objects with their control points as children, so the road's transform
 * affects the lane. Tests that start from bare points need no scene.
 */
#include "platform/traffic/LanePath.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "platform/spline/Spline.h"

using engine::LanePath;

namespace {

constexpr float kPi = engine::Math::kPi;

/// A spline whose control points are `points`, in a scene of its own.
class LanePathTest : public ::testing::Test {
protected:
    // The spline belongs to the fixture's scene, so the returned reference is good for the length
    // of the test. Points are added in path order as children of the road, in its local space.
    engine::Spline& Make(const std::vector<glm::vec3>& points, bool closed)
    {
        engine::GameObject* object = scene.CreateObject("Road");
        auto* spline = object->Add<engine::Spline>();
        spline->closed = closed;
        for (const glm::vec3& point : points)
            scene.CreateObject("P", object)->transform().SetLocalPosition(point);
        return *spline;
    }
    /// A circle of `radius` about the origin, counter-clockwise seen from above, starting at +x.
    engine::Spline& Circle(float radius)
    {
        std::vector<glm::vec3> points;
        for (int i = 0; i < 32; ++i) {
            // Steps of 11.25 degrees. The last point lies at 348.75 degrees, and closing the
            // spline supplies the rest, so the first point is not repeated.
            float angle = 2.0f * kPi * static_cast<float>(i) / 32.0f;
            points.emplace_back(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
        }
        return Make(points, true);
    }

    engine::Scene scene { "LanePathTest" };
};

struct SplineCase {
    const char* name;
    bool circle; // a circle of radius 50, or a straight road from (0, 0, 0) to (0, 0, 100)
    bool reverse;
    float offset;
    float expectedLength;
    float probe; // metres along the lane
    glm::vec3 expectedPosition; // circle: only the distance from the centre is checked (x)
    glm::vec3 expectedTangent; // straight only
};

class LanePathFromSplineTest : public LanePathTest, public ::testing::WithParamInterface<SplineCase> { };

TEST_P(LanePathFromSplineTest, FollowsTheRoadAtItsOffset)
{
    const SplineCase& c = GetParam();
    engine::Spline& road = c.circle ? Circle(50.0f) : Make({ { 0, 0, 0 }, { 0, 0, 50 }, { 0, 0, 100 } }, false);
    LanePath path;
    path.Build(road, c.offset, c.reverse);
    ASSERT_FALSE(path.Empty());
    EXPECT_EQ(path.Closed(), c.circle);
    // Half a percent of slack, because the circle is a curve through 32 points and not an exact
    // one.
    EXPECT_NEAR(path.Length(), c.expectedLength, c.expectedLength * 0.005f);
    glm::vec3 at = path.PositionAt(c.probe);
    if (c.circle) {
        EXPECT_NEAR(glm::length(glm::vec2(at.x, at.z)), c.expectedPosition.x, 0.1f);
        // Lanes run round the circle: the tangent is square to the radius.
        EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(at.x, at.z)),
                        glm::vec2(path.TangentAt(c.probe).x, path.TangentAt(c.probe).z)),
            0.0f, 0.02f);
    } else {
        EXPECT_NEAR(glm::distance(at, c.expectedPosition), 0.0f, 0.01f);
        EXPECT_NEAR(glm::distance(path.TangentAt(c.probe), c.expectedTangent), 0.0f, 1e-3f);
    }
}

// The offset is to the right of the direction of travel. Reversed, 30 m along the straight road
// means z = 100 - 30 = 70, and right is then -x. On the circle the forward lane lies outside, at
// 50 + 1.75, and the reversed one inside, at 50 - 1.75.
INSTANTIATE_TEST_SUITE_P(Lanes, LanePathFromSplineTest,
    ::testing::Values(
        // name, circle, reverse, offset, length, probe, position, tangent
        SplineCase { "RightOfAStraightRoad", false, false, 1.75f, 100.0f, 30.0f, { 1.75f, 0, 30 }, { 0, 0, 1 } },
        SplineCase { "AgainstAStraightRoad", false, true, 1.75f, 100.0f, 30.0f, { -1.75f, 0, 70 }, { 0, 0, -1 } },
        SplineCase { "OnTheCentreLine", false, false, 0.0f, 100.0f, 100.0f, { 0, 0, 100 }, { 0, 0, 1 } },
        SplineCase { "OuterLaneOfACircle", true, false, 1.75f, 2.0f * kPi * 51.75f, 40.0f, { 51.75f, 0, 0 }, {} },
        SplineCase { "InnerLaneOfACircle", true, true, 1.75f, 2.0f * kPi * 48.25f, 40.0f, { 48.25f, 0, 0 }, {} }),
    [](const ::testing::TestParamInfo<SplineCase>& info) { return std::string(info.param.name); });

TEST_F(LanePathTest, FollowsTheRoadObjectsPlacement)
{
    engine::Spline& road = Make({ { 0, 0, 0 }, { 0, 0, 50 }, { 0, 0, 100 } }, false);
    road.transform().SetPosition({ 10, 2, 0 });
    road.transform().SetEulerAngles({ 0, 90, 0 }); // +z of the road now runs along world +x
    LanePath path;
    path.Build(road, 1.75f, false);
    // The turn that brings the road's +z to world +x also brings its +x to world -z, so the offset
    // of 1.75 shows up as z = -1.75.
    EXPECT_NEAR(glm::distance(path.PositionAt(0.0f), glm::vec3(10, 2, -1.75f)), 0.0f, 0.01f);
    EXPECT_NEAR(glm::distance(path.TangentAt(50.0f), glm::vec3(1, 0, 0)), 0.0f, 1e-3f);
}

// A single control point makes no lane. Queries still give defined answers: length zero, a unit
// tangent along +z, and no reach even for a ball that would contain the point.
TEST_F(LanePathTest, ARoadWithoutLengthGivesNoPath)
{
    LanePath path;
    path.Build(Make({ { 3, 0, 3 } }, false), 1.75f, false);
    EXPECT_TRUE(path.Empty());
    EXPECT_EQ(path.Length(), 0.0f);
    EXPECT_EQ(path.TangentAt(5.0f), glm::vec3(0, 0, 1));
    EXPECT_FALSE(path.MayReach({ 0, 0, 0 }, 1000.0f));
}

struct DistanceCase {
    const char* name;
    bool closed;
    float distance;
    glm::vec3 expected;
};

class LanePathDistanceTest : public ::testing::TestWithParam<DistanceCase> { };

// The open path lacks the fourth side, so it is 30 long and not 40. Closed, 45 wraps to 5 and -5
// to 35, halfway along the closing side. Open, the same distances hold at the last and the first
// point.
TEST_P(LanePathDistanceTest, ClosedPathsWrapAndOpenOnesHoldAtTheirEnds)
{
    const DistanceCase& c = GetParam();
    LanePath square;
    square.BuildFromPoints({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 0, 10 }, { 0, 0, 10 } }, c.closed);
    EXPECT_NEAR(square.Length(), c.closed ? 40.0f : 30.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(square.PositionAt(c.distance), c.expected), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Square, LanePathDistanceTest,
    ::testing::Values(
        // name, closed, distance, expected position
        DistanceCase { "Start", true, 0.0f, { 0, 0, 0 } },
        DistanceCase { "AlongTheSecondSide", true, 15.0f, { 10, 0, 5 } },
        DistanceCase { "OnTheClosingSide", true, 35.0f, { 0, 0, 5 } },
        DistanceCase { "OneLapOn", true, 45.0f, { 5, 0, 0 } }, DistanceCase { "OneLapBack", true, -5.0f, { 0, 0, 5 } },
        DistanceCase { "PastTheEnd", false, 45.0f, { 0, 0, 10 } },
        DistanceCase { "BeforeTheStart", false, -5.0f, { 0, 0, 0 } }),
    [](const ::testing::TestParamInfo<DistanceCase>& info) { return std::string(info.param.name); });

TEST(LanePath, FindsTheNearestPointAndHowFarAPointLies)
{
    LanePath square;
    square.BuildFromPoints({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 0, 10 }, { 0, 0, 10 } }, true);
    // The nearest point is (10, 0, 4) on the second side, 10 + 4 along the path and 2 away.
    EXPECT_NEAR(square.NearestDistance({ 12, 0, 4 }), 14.0f, 1e-4f);
    EXPECT_NEAR(square.DistanceFrom({ 12, 0, 4 }), 2.0f, 1e-4f);
    // Falls on the closing side, which runs back from z = 10: 30 + 3 = 33.
    EXPECT_NEAR(square.NearestDistance({ -3, 0, 7 }), 33.0f, 1e-4f);
    // The centre is equally far from all four sides, so just its distance is checked.
    EXPECT_NEAR(square.DistanceFrom({ 5, 0, 5 }), 5.0f, 1e-4f);
}

// A ball of radius 20 around z = 50 covers 30 to 70. Moved 5 aside with radius 13, half the chord
// is sqrt(169 - 25) = 12, which gives 24. The tolerance allows for about one segment of 1 m. A
// ball out of reach gives exactly zero.
TEST(LanePath, MeasuresTheLengthInsideABall)
{
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 100; ++i)
        points.emplace_back(0.0f, 0.0f, static_cast<float>(i));
    LanePath line;
    line.BuildFromPoints(points, false);
    EXPECT_NEAR(line.LengthWithin({ 0, 0, 50 }, 20.0f), 40.0f, 1.01f);
    EXPECT_NEAR(line.LengthWithin({ 5, 0, 50 }, 13.0f), 24.0f, 1.01f);
    EXPECT_NEAR(line.LengthWithin({ 0, 0, 50 }, 500.0f), 100.0f, 1e-3f);
    EXPECT_FALSE(line.MayReach({ 300, 0, 50 }, 200.0f));
    EXPECT_EQ(line.LengthWithin({ 300, 0, 50 }, 200.0f), 0.0f);
}

} // namespace
