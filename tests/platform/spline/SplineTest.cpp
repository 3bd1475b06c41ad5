/*
 * Tests a spline whose control points are the child objects of the object it sits on. MakeSpline
 * builds such an object, and the tests then query length, position, direction and nearest
 * parameter. The parameter runs from 0 to 1 as the share of the arc length, not as a count of
 * points, and much of the file checks that the queries agree on this. Expected values come from
 * known shapes, from chord sums or from a brute-force search. The rest covers parents that flip
 * the curve, edits to the points and degenerate input.
 */
#include "platform/spline/Spline.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/spline/SplineGenerator.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"

using engine::GameObject;
using engine::Math;
using engine::Spline;

namespace {

constexpr float kRadius = 50.0f;
// A quarter of 2 * pi * r, about 78.54 for the radius of 50.
constexpr float kQuarterCircle = Math::kPi * kRadius / 2.0f;

/// Points on the arc of radius kRadius about the origin in the x-z plane, from +x towards +z.
std::vector<glm::vec3> Arc(int points, float degrees)
{
    // Both ends are included, so points must be at least 2; a single point would divide 0 by 0.
    // For 360 degrees the last point repeats the first up to rounding, so Arc(13, 360) has 12
    // distinct points.
    std::vector<glm::vec3> arc;
    for (int i = 0; i < points; ++i) {
        float angle = degrees * Math::kDeg2Rad * static_cast<float>(i) / static_cast<float>(points - 1);
        arc.push_back({ kRadius * std::cos(angle), 0.0f, kRadius * std::sin(angle) });
    }
    return arc;
}

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

class SplineTest : public testing_support::SceneTestBase {
protected:
    Spline* MakeSpline(const std::vector<glm::vec3>& points, bool closed = false, GameObject* parent = nullptr)
    {
        GameObject* road = scene->CreateObject("Road", parent);
        Spline* spline = road->Add<Spline>();
        // Set before any point exists and before the first query, so the curve is never measured
        // as open first.
        spline->closed = closed;
        for (size_t i = 0; i < points.size(); ++i)
            scene->CreateObject("P" + std::to_string(i), road)->transform().SetLocalPosition(points[i]);
        return spline;
    }

    /// Length by summing many chords of PositionAt, i.e. through the arc-length parameter.
    static float ChordLength(const Spline& spline, float t0, float t1, int pieces = 4000)
    {
        // Summed in double, because thousands of tiny float additions would build up an error
        // close to the tolerances used here.
        double sum = 0.0;
        glm::vec3 previous = spline.PositionAt(t0);
        for (int i = 1; i <= pieces; ++i) {
            glm::vec3 next = spline.PositionAt(t0 + (t1 - t0) * static_cast<float>(i) / static_cast<float>(pieces));
            sum += glm::length(next - previous);
            previous = next;
        }
        return static_cast<float>(sum);
    }
};

// A shape whose length is known in closed form. The tolerance is relative, so long and short
// shapes are judged alike.
struct LengthCase {
    const char* name;
    std::vector<glm::vec3> points;
    bool closed;
    float expected;
    float relativeTolerance;
};

TEST_F(SplineTest, LengthsMatchTheShapesTheyFollow)
{
    // Lines must be exact up to rounding. An arc is only approximated by the curve, and more
    // points bring it closer: the quarter circle is allowed 0.5 % with 5 points but 0.1 % with 9.
    const LengthCase cases[] = {
        // name, control points, closed, expected length, relative tolerance
        { "two points", { { 1, 2, 3 }, { 1, 2, 13 } }, false, 10.0f, 1e-6f },
        { "evenly spaced line", { { 0, 0, 0 }, { 5, 0, 5 }, { 10, 0, 10 }, { 15, 0, 15 } }, false,
            15.0f * std::sqrt(2.0f), 1e-6f },
        { "quarter circle, 5 points", Arc(5, 90), false, kQuarterCircle, 0.005f },
        { "quarter circle, 9 points", Arc(9, 90), false, kQuarterCircle, 0.001f },
        { "closed circle, 12 points", Arc(13, 360), true, 2.0f * Math::kPi * kRadius, 0.002f },
    };
    for (const LengthCase& c : cases) {
        Spline* spline = MakeSpline(c.points, c.closed);
        EXPECT_NEAR(spline->Length(), c.expected, c.expected * c.relativeTolerance) << c.name;
        // The segment lengths have to add up to the whole, the closing segment of a loop included.
        float segments = 0.0f;
        for (size_t i = 0; i < spline->SegmentCount(); ++i)
            segments += spline->SegmentLength(i);
        EXPECT_NEAR(segments, spline->Length(), 1e-3f) << c.name;
    }
}

TEST_F(SplineTest, ParameterIsTheShareOfTheLength)
{
    // Unevenly spaced points: a parameter that followed the control points would drift here.
    Spline* spline = MakeSpline({ { 0, 0, 0 }, { 2, 0, 1 }, { 30, 0, 4 }, { 35, 5, 40 }, { 36, 5, 41 } });
    float length = spline->Length();
    // Shows that Length agrees with the path PositionAt takes. The loop below then checks the
    // share: at t = 0.37 the path walked must be 37 % of the length, although the point distances
    // range from about 1.4 to over 36.
    EXPECT_NEAR(ChordLength(*spline, 0.0f, 1.0f), length, length * 1e-4f);
    for (float t : { 0.1f, 0.37f, 0.5f, 0.93f })
        EXPECT_NEAR(ChordLength(*spline, 0.0f, t), t * length, length * 2e-4f) << t;
}

TEST_F(SplineTest, PassesThroughEveryControlPointAtItsParameter)
{
    std::vector<glm::vec3> points { { 0, 0, 0 }, { 10, 1, 5 }, { 12, 0, 20 }, { 0, -1, 30 } };
    Spline* spline = MakeSpline(points);
    EXPECT_EQ(spline->ControlPointCount(), 4u);
    EXPECT_EQ(spline->SegmentCount(), 3u);
    EXPECT_FLOAT_EQ(spline->ControlPointParameter(0), 0.0f);
    EXPECT_FLOAT_EQ(spline->ControlPointParameter(3), 1.0f);
    // The points are unevenly spaced, so ControlPointParameter has to turn each index into a share
    // of the length; i / 3 would miss the inner points.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_LT(Distance(spline->PositionAt(spline->ControlPointParameter(i)), points[i]), 1e-3f) << i;
    // An open spline clamps a parameter outside 0 to 1 to its nearer end; a closed one wraps it
    // instead.
    EXPECT_LT(Distance(spline->PositionAt(-2.0f), points.front()), 1e-5f);
    EXPECT_LT(Distance(spline->PositionAt(7.0f), points.back()), 1e-5f);
}

TEST_F(SplineTest, StraightLinePositionsAndTangents)
{
    Spline* spline = MakeSpline({ { 0, 0, 0 }, { 0, 0, 100 } });
    EXPECT_LT(Distance(spline->PositionAt(0.25f), { 0, 0, 25 }), 1e-4f);
    EXPECT_LT(Distance(spline->TangentAt(0.6f), { 0, 0, 1 }), 1e-6f);
}

struct NearestCase {
    const char* name;
    glm::vec3 position; ///< in the spline's local space
    float expected;
};

TEST_F(SplineTest, NearestParameterOfALine)
{
    Spline* spline = MakeSpline({ { 0, 0, 0 }, { 0, 0, 50 }, { 0, 0, 100 } });
    // The line is 100 long, so the parameter is z / 100 once the sideways offset is dropped: { 12,
    // 3, 70 } gives 0.7. Positions beyond an end give that end, not a value outside 0 to 1.
    const NearestCase cases[] = {
        // name, local position, parameter
        { "on the line", { 0, 0, 30 }, 0.3f },
        { "beside it", { 12, 3, 70 }, 0.7f },
        { "before the start", { 2, 0, -40 }, 0.0f },
        { "past the end", { -5, 0, 180 }, 1.0f },
        { "at a control point", { 0, 0, 50 }, 0.5f },
    };
    for (const NearestCase& c : cases)
        EXPECT_NEAR(spline->NearestParameter(c.position), c.expected, 1e-4f) << c.name;
}

TEST_F(SplineTest, NearestParameterOfACurveIsTheTrueNearest)
{
    Spline* spline = MakeSpline({ { 0, 0, 0 }, { 20, 0, 5 }, { 25, 2, 30 }, { 5, 0, 40 }, { -10, 0, 35 } });
    const glm::vec3 probes[] = { { 10, 0, 0 }, { 30, 5, 20 }, { 12, 0, 20 }, { -20, 0, 30 }, { 0, 10, 45 } };
    for (const glm::vec3& probe : probes) {
        // Against a brute-force search over many points of the curve.
        float bestT = 0.0f;
        float bestDistance = 1e30f;
        // Steps of 0.0002 in the parameter, so the tolerance of 0.002 on t below allows ten steps.
        for (int i = 0; i <= 5000; ++i) {
            float t = static_cast<float>(i) / 5000.0f;
            float distance = Distance(spline->PositionAt(t), probe);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestT = t;
            }
        }
        float t = spline->NearestParameter(probe);
        // One-sided on purpose: the answer may be nearer than the best sample, as the true nearest
        // point can lie between two samples.
        EXPECT_LE(Distance(spline->PositionAt(t), probe), bestDistance + 1e-4f) << probe.x << "," << probe.z;
        EXPECT_NEAR(t, bestT, 2e-3f) << probe.x << "," << probe.z;
    }
    // On a circle of points the nearest point lies on the radius through the probe.
    Spline* arc = MakeSpline(Arc(7, 90));
    // This direction lies at 45 degrees, the middle of the 90 degree arc, so by symmetry the
    // parameter is 0.5 from outside and from inside the circle.
    glm::vec3 outward = glm::normalize(glm::vec3(1, 0, 1));
    EXPECT_NEAR(arc->NearestParameter(outward * (kRadius + 15.0f)), 0.5f, 1e-3f);
    EXPECT_NEAR(arc->NearestParameter(outward * (kRadius - 8.0f)), 0.5f, 1e-3f);
}

TEST_F(SplineTest, NearestParameterTakesLocalOrWorldPositions)
{
    GameObject* container = scene->CreateObject("NavigationPath");
    container->transform().SetLocalEulerAngles({ 180, 0, 0 });
    container->transform().SetLocalPosition({ 0, -2, 0 });
    Spline* spline = MakeSpline({ { 0, 0, 0 }, { 40, 0, 0 } }, false, container);
    spline->transform().SetLocalPosition({ 100, 0, 0 });
    // The point on the curve is (110, -2, 0), raised to (110, 1, 0). In the spline's flipped and
    // shifted space that is (10, -3, 0), so both calls must find 10 / 40 = 0.25.
    glm::vec3 world = spline->WorldPositionAt(0.25f) + glm::vec3(0, 3, 0);
    EXPECT_NEAR(spline->NearestParameterWorld(world), 0.25f, 1e-4f);
    EXPECT_NEAR(spline->NearestParameter(spline->transform().InverseTransformPoint(world)), 0.25f, 1e-4f);
    EXPECT_LT(Distance(spline->WorldPositionAt(0.0f), { 100, -2, 0 }), 1e-4f);
}

TEST_F(SplineTest, NearestParameterAcrossTheSeamOfALoop)
{
    Spline* spline = MakeSpline(Arc(9, 360), true);
    EXPECT_EQ(spline->SegmentCount(), 8u) << "the repeated first point counts once";
    // The seam is at (50, 0, 0) and the loop is about 314 long. Two units before it is near 0.994
    // and two units after it near 0.006, so the search must treat the last and first segments as
    // separate candidates.
    float before = spline->NearestParameter({ kRadius, 0, -2 });
    float after = spline->NearestParameter({ kRadius, 0, 2 });
    EXPECT_GT(before, 0.98f);
    EXPECT_LT(after, 0.02f);
    EXPECT_LT(Distance(spline->PositionAt(1.0f), spline->PositionAt(0.0f)), 1e-3f);
    // A closed spline wraps the parameter, so 1.25 is the same place as 0.25.
    EXPECT_LT(Distance(spline->PositionAt(1.25f), spline->PositionAt(0.25f)), 1e-3f);
}

TEST_F(SplineTest, OrientationLooksAlongTheCurveWithYUp)
{
    Spline* spline = MakeSpline(Arc(5, 90));
    // From +x towards +z the arc turns left; at its middle it heads along (-1, 0, 1).
    glm::quat middle = spline->OrientationAt(0.5f);
    EXPECT_LT(Distance(Math::Forward(middle), glm::normalize(glm::vec3(-1, 0, 1))), 2e-3f);
    EXPECT_LT(Distance(Math::Up(middle), { 0, 1, 0 }), 1e-5f);
    // The open ends carry on straight towards the neighbouring point.
    glm::vec3 firstLeg = glm::normalize(Arc(5, 90)[1] - Arc(5, 90)[0]);
    // At t = 0 the direction is that of the straight line to the second point, not the tangent of
    // the circle.
    EXPECT_LT(Distance(Math::Forward(spline->OrientationAt(0.0f)), firstLeg), 1e-4f);
}

TEST_F(SplineTest, WorldOrientationKeepsWorldUpUnderAFlippedContainer)
{
    // The route container is turned upside down; a truck put on the route must still stand up.
    GameObject* container = scene->CreateObject("NavigationPath");
    container->transform().SetLocalEulerAngles({ 180, 0, 0 });
    // Multiplying the local orientation by the container's rotation would give an up of (0, -1,
    // 0). The world orientation has to be built from the world direction and the world's up
    // instead.
    Spline* spline = MakeSpline({ { 0, 0, 0 }, { 0, 0, 30 }, { 0, 0, 60 } }, false, container);
    glm::quat rotation = spline->WorldOrientationAt(0.5f);
    EXPECT_LT(Distance(Math::Up(rotation), { 0, 1, 0 }), 1e-5f);
    EXPECT_LT(Distance(Math::Forward(rotation), { 0, 0, -1 }), 1e-5f) << "local +z is world -z here";
}

TEST_F(SplineTest, ControlPointsCanBeTurnedToTheCurve)
{
    Spline* spline = MakeSpline({ { 0, 0, 0 }, { 20, 0, 0 }, { 40, 0, 0 } });
    engine::Transform* middle = spline->ControlPoint(1);
    ASSERT_NE(middle, nullptr);
    EXPECT_TRUE(spline->OrientControlPoint(*middle));
    EXPECT_LT(Distance(middle->forward(), { 1, 0, 0 }), 1e-5f);
    EXPECT_LT(Distance(middle->up(), { 0, 1, 0 }), 1e-5f);
    EXPECT_LT(Distance(middle->position(), { 20, 0, 0 }), 1e-6f) << "turning leaves the point in place";

    // Not a child of the spline, so the call must return false and leave the rotation at identity.
    GameObject* stranger = scene->CreateObject("Stranger");
    EXPECT_FALSE(spline->OrientControlPoint(stranger->transform()));
    EXPECT_EQ(stranger->transform().rotation(), glm::quat(1, 0, 0, 0));

    // Turns all the points in one call. The last one is checked, since it has no following point
    // to head for and takes the direction of the segment before it.
    spline->OrientControlPoints();
    EXPECT_LT(Distance(spline->ControlPoint(2)->forward(), { 1, 0, 0 }), 1e-5f);
}

TEST_F(SplineTest, FollowsItsControlPoints)
{
    Spline* spline = MakeSpline({ { 0, 0, 0 }, { 0, 0, 10 } });
    // Read first as the mark to compare with; any value that differs counts as a change.
    uint64_t revision = spline->Revision();
    EXPECT_NEAR(spline->Length(), 10.0f, 1e-5f);
    // No frame runs between this edit and the next query, so the spline itself has to notice the
    // moved point when it is asked. The same holds for the point added and the point destroyed
    // below.
    spline->ControlPoint(1)->SetLocalPosition({ 0, 0, 20 });
    EXPECT_NEAR(spline->Length(), 20.0f, 1e-5f);
    EXPECT_NE(spline->Revision(), revision);
    scene->CreateObject("P2", &spline->gameObject())->transform().SetLocalPosition({ 0, 0, 30 });
    EXPECT_NEAR(spline->Length(), 30.0f, 1e-4f);
    engine::Scene::Destroy(&spline->ControlPoint(2)->gameObject());
    EXPECT_NEAR(spline->Length(), 20.0f, 1e-5f) << "a point being destroyed no longer counts";
    revision = spline->Revision();
    EXPECT_EQ(spline->Revision(), revision) << "an unchanged curve is not rebuilt";
    RunFrame();
}

TEST_F(SplineTest, AGeneratorChildIsNotAControlPoint)
{
    Spline* spline = MakeSpline({ { 0, 0, 0 }, { 0, 0, 10 } });
    GameObject* generator = scene->CreateObject("Generator", &spline->gameObject());
    generator->Add<engine::SplineGenerator>();
    // Far off the line, so the length would be well above 10 if the generator's object were taken
    // for a control point.
    generator->transform().SetLocalPosition({ 50, 0, 0 });
    EXPECT_EQ(spline->ControlPointCount(), 2u);
    EXPECT_NEAR(spline->Length(), 10.0f, 1e-5f);
}

TEST_F(SplineTest, DegenerateSplinesAnswerWithoutFailing)
{
    // With no points there is still an answer to each query: length 0, the origin, parameter 0 and
    // null for the missing point.
    Spline* empty = MakeSpline({});
    EXPECT_EQ(empty->Length(), 0.0f);
    EXPECT_EQ(empty->PositionAt(0.5f), glm::vec3(0.0f));
    EXPECT_EQ(empty->NearestParameter({ 1, 2, 3 }), 0.0f);
    EXPECT_EQ(empty->ControlPoint(0), nullptr);

    Spline* single = MakeSpline({ { 4, 5, 6 } });
    EXPECT_EQ(single->Length(), 0.0f);
    // One point has no segment, so any parameter gives the point itself, and the direction falls
    // back to +z rather than normalizing a zero vector.
    EXPECT_EQ(single->PositionAt(0.7f), glm::vec3(4, 5, 6));
    EXPECT_EQ(single->TangentAt(0.7f), glm::vec3(0, 0, 1));

    // Repeated points count once: no division by a zero distance.
    Spline* repeated = MakeSpline({ { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 10 }, { 0, 0, 10 }, { 0, 0, 20 } });
    // Five points with three distinct places make two segments of 10 each.
    EXPECT_EQ(repeated->SegmentCount(), 2u);
    EXPECT_NEAR(repeated->Length(), 20.0f, 1e-4f);
    // The index still counts the repeated points: number 3 is the second one at z = 10, and it
    // shares the parameter 10 / 20 = 0.5 with number 2.
    EXPECT_NEAR(repeated->ControlPointParameter(3), 0.5f, 1e-5f);
    for (float t : { 0.0f, 0.3f, 1.0f })
        EXPECT_TRUE(std::isfinite(repeated->TangentAt(t).z)) << t;
    EXPECT_NEAR(repeated->NearestParameter({ 0, 0, 5 }), 0.25f, 1e-4f);
    // Comparisons with NaN are false, so a plain clamp would let it through to the lookup. It has
    // to end up at the start of the curve.
    EXPECT_EQ(repeated->PositionAt(std::nanf("")), glm::vec3(0.0f));
}

TEST_F(SplineTest, LoadsFromASceneDocument)
{
    testing_support::BuildDocument(*scene, R"([
      {"name": "Loop", "components": [{"type": "Spline", "closed": true}],
       "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [10, 0, 0]},
                    {"name": "C", "position": [10, 0, 10]}, {"name": "D", "position": [0, 0, 10]}]}
    ])");
    Spline* spline = scene->Find("Loop")->Get<Spline>();
    ASSERT_NE(spline, nullptr);
    EXPECT_TRUE(spline->closed);
    // Four points make four segments only if "closed" was read from the document, as the fourth
    // leads from D back to A.
    EXPECT_EQ(spline->SegmentCount(), 4u);
    // A loose lower bound: the circle inscribed in the square measures about 31.4, while a loop
    // through the four corners cannot be shorter than the square's sides, 40 in all.
    EXPECT_GT(spline->Length(), 2.0f * Math::kPi * 5.0f);
}

} // namespace
