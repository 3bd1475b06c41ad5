/*
 * Checks the scalar, vector and quaternion functions of engine::Math against hand-worked values
 * and against one another. Vectors are compared component by component, but rotations by the angle
 * between them, so the rotation tests lean on Math::Angle, which has direct checks of its own.
 * Math::Euler is pinned down by turning known vectors; other tests then use it to build the
 * rotations they expect. The tests share no state, though the SmoothDamp ones carry a velocity
 * from frame to frame within a test.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace {

using engine::Math;

constexpr float kInf = std::numeric_limits<float>::infinity();

// The tolerance is absolute, so the default suits components of about unit size. Callers pass a
// wider one for angles in the hundreds or for results built up over many frames.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// A quaternion and its negative describe the same rotation, so comparing components would fail on
// equal rotations. A NaN angle fails too, because no comparison with NaN is true.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected, float degrees = 1e-3f)
{
    EXPECT_LT(Math::Angle(actual, expected), degrees);
}

TEST(Math, ScalarHelpers)
{
    struct Case {
        const char* call;
        float actual;
        float expected;
    };
    // The calls run while the table is built. Angles turn the short way: LerpAngle(350, 10, 0.5)
    // adds half of +20 and gives 360, which is not wrapped back to 0. DeltaAngle stays above -180
    // and includes +180, hence 180 for both directions of a half turn. Repeat(-1e-8, 360) is the
    // rounding trap: -1e-8 + 360 rounds to 360 as a float, which lies outside the range, so 0 is
    // expected. A negative step makes MoveTowards go away from the target.
    const Case cases[] = {
        // call                              actual                                    expected
        { "Lerp(0, 10, 0.5)", Math::Lerp(0, 10, 0.5f), 5 },
        { "Lerp(0, 10, -1)", Math::Lerp(0, 10, -1), 0 },
        { "Lerp(0, 10, 2)", Math::Lerp(0, 10, 2), 10 },
        { "LerpUnclamped(0, 10, 2)", Math::LerpUnclamped(0, 10, 2), 20 },
        { "InverseLerp(10, 20, 15)", Math::InverseLerp(10, 20, 15), 0.5f },
        { "InverseLerp(10, 20, 30)", Math::InverseLerp(10, 20, 30), 1 },
        { "InverseLerp(20, 10, 12)", Math::InverseLerp(20, 10, 12), 0.8f },
        { "InverseLerp(5, 5, 7)", Math::InverseLerp(5, 5, 7), 0 },
        { "Clamp(0.5f, 0, 1)", Math::Clamp(0.5f, 0, 1), 0.5f },
        { "Clamp(-3.0f, 0, 1)", Math::Clamp(-3.0f, 0, 1), 0 },
        { "Clamp(7, 0, 5)", static_cast<float>(Math::Clamp(7, 0, 5)), 5 },
        { "Clamp01(1.5)", Math::Clamp01(1.5f), 1 },
        { "Repeat(370, 360)", Math::Repeat(370, 360), 10 },
        { "Repeat(-10, 360)", Math::Repeat(-10, 360), 350 },
        { "Repeat(720, 360)", Math::Repeat(720, 360), 0 },
        { "Repeat(-1e-8, 360)", Math::Repeat(-1e-8f, 360), 0 },
        { "Repeat(5, 0)", Math::Repeat(5, 0), 0 },
        { "PingPong(3, 2)", Math::PingPong(3, 2), 1 },
        { "PingPong(4.5, 2)", Math::PingPong(4.5f, 2), 0.5f },
        { "PingPong(-1, 2)", Math::PingPong(-1, 2), 1 },
        { "DeltaAngle(350, 10)", Math::DeltaAngle(350, 10), 20 },
        { "DeltaAngle(10, 350)", Math::DeltaAngle(10, 350), -20 },
        { "DeltaAngle(0, 180)", Math::DeltaAngle(0, 180), 180 },
        { "DeltaAngle(180, 0)", Math::DeltaAngle(180, 0), 180 },
        { "DeltaAngle(720, 90)", Math::DeltaAngle(720, 90), 90 },
        { "DeltaAngle(-45, 45)", Math::DeltaAngle(-45, 45), 90 },
        { "LerpAngle(350, 10, 0.5)", Math::LerpAngle(350, 10, 0.5f), 360 },
        { "LerpAngle(10, 350, 0.5)", Math::LerpAngle(10, 350, 0.5f), 0 },
        { "LerpAngle(0, 90, 2)", Math::LerpAngle(0, 90, 2), 90 },
        { "MoveTowards(0, 10, 3)", Math::MoveTowards(0, 10, 3), 3 },
        { "MoveTowards(10, 0, 3)", Math::MoveTowards(10, 0, 3), 7 },
        { "MoveTowards(0, 10, 30)", Math::MoveTowards(0, 10, 30), 10 },
        { "MoveTowards(0, 10, -3)", Math::MoveTowards(0, 10, -3), -3 },
        { "MoveTowardsAngle(350, 10, 5)", Math::MoveTowardsAngle(350, 10, 5), 355 },
        { "MoveTowardsAngle(10, 350, 5)", Math::MoveTowardsAngle(10, 350, 5), 5 },
        { "MoveTowardsAngle(350, 10, 50)", Math::MoveTowardsAngle(350, 10, 50), 10 },
    };
    // Neighbouring floats near 360 are about 3e-5 apart, so 1e-4 leaves room for a few rounding
    // steps on the largest results.
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, 1e-4f) << c.call;
}

TEST(Math, Approximately)
{
    struct Case {
        float a;
        float b;
        bool expected;
    };
    // The allowed difference grows with the size of the values: 0.5 is nothing at a million, while
    // 0.00001 already counts at 1. Near zero it becomes so small that 1e-30 still differs from 0.
    // The first row compares 1 with the very next float.
    const Case cases[] = {
        // a          b                  expected
        { 1.0f, 1.0f + 1e-7f, true },
        { 1.0f, 1.00001f, false },
        { 1e6f, 1e6f + 0.5f, true },
        { 1e6f, 1e6f + 2.0f, false },
        { 0.0f, 0.0f, true },
        { 0.0f, 1e-30f, false },
        { -2.0f, 2.0f, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Math::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(Math, SmoothDampSettlesWithoutOvershoot)
{
    float position = 0;
    float velocity = 0;
    float previous = 0;
    // 120 frames of 1/60 s make 2 s, more than six times the smoothing time of 0.3, so the
    // position should have settled by the end. SmoothDamp reads and updates velocity, which must
    // therefore live outside the loop.
    for (int frame = 0; frame < 120; ++frame) {
        position = Math::SmoothDamp(position, 10, velocity, 0.3f, kInf, 1.0f / 60);
        // Together these two checks demand a steady approach: never past the target and never
        // backwards.
        EXPECT_LE(position, 10.0f);
        EXPECT_GE(position, previous) << "frame " << frame;
        previous = position;
    }
    EXPECT_NEAR(position, 10, 0.01f);
}

TEST(Math, SmoothDampHonoursMaxSpeed)
{
    float position = 0;
    float velocity = 0;
    float speed = 0;
    // At 5 units per second, 2 s cover at most about 10 of the 1000 units, so the target stays far
    // off and the limit applies right to the last frame.
    for (int frame = 0; frame < 120; ++frame) {
        float before = position;
        position = Math::SmoothDamp(position, 1000, velocity, 0.5f, 5, 1.0f / 60);
        // Speed is worked out from the distance really covered in the frame, not from the velocity
        // variable, which could disagree with the movement.
        speed = (position - before) * 60;
        EXPECT_LE(speed, 5.01f) << "frame " << frame;
    }
    // Without this lower bound, a function that hardly moved would also pass the speed limit.
    EXPECT_GT(speed, 4.5f);
}

TEST(Math, SmoothDampStandsStillWhenTimeStands)
{
    // A paused game steps with a delta of 0; this must not poison the velocity with NaN.
    struct Case {
        float current;
        float target;
    };
    // One case already rests on its target and the other still has 10 to go; with no time passing,
    // both must stay where they are.
    const Case cases[] = { { 3, 3 }, { 0, 10 } };
    for (const Case& c : cases) {
        // The starting velocity is not zero, so the check below can tell a kept velocity from one
        // that was reset.
        float velocity = 2;
        EXPECT_EQ(Math::SmoothDamp(c.current, c.target, velocity, 0.3f, kInf, 0), c.current);
        EXPECT_EQ(velocity, 2);
    }
    glm::vec3 velocity3(1, 0, 0);
    ExpectNear(Math::SmoothDamp(glm::vec3(1, 2, 3), glm::vec3(1, 2, 3), velocity3, 0.3f, kInf, 0), { 1, 2, 3 });
    ExpectNear(velocity3, { 1, 0, 0 });
}

TEST(Math, SmoothDampVectorReachesTarget)
{
    glm::vec3 position(0);
    glm::vec3 velocity(0);
    const glm::vec3 target(3, -4, 12);
    // 180 frames make 3 s, or 7.5 smoothing times. The target has components of both signs and
    // lies 13 units away.
    for (int frame = 0; frame < 180; ++frame)
        position = Math::SmoothDamp(position, target, velocity, 0.4f, kInf, 1.0f / 60);
    ExpectNear(position, target, 0.01f);
    // Being near the target is not enough: the motion must have died down as well, or the next
    // frames would carry the position past it.
    EXPECT_LT(glm::length(velocity), 0.1f);
}

TEST(Math, VectorInterpolation)
{
    // The step limits the distance along the line, not each component. The target is 5 away, so a
    // step of 2 covers 2/5 of it: (1.2, 1.6, 0). Limiting the components separately would give (2,
    // 2, 0).
    ExpectNear(Math::MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 2), { 1.2f, 1.6f, 0 });
    ExpectNear(Math::MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 10), { 3, 4, 0 });
    ExpectNear(Math::Lerp(glm::vec3(0), glm::vec3(2, 4, 6), 0.5f), { 1, 2, 3 });
    ExpectNear(Math::Lerp(glm::vec3(0), glm::vec3(2, 4, 6), 3), { 2, 4, 6 });
    glm::vec4 colour = Math::Lerp(glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 0), 0.25f);
    EXPECT_FLOAT_EQ(colour.r, 0.75f);
    EXPECT_FLOAT_EQ(colour.b, 0.25f);
    EXPECT_FLOAT_EQ(colour.a, 0.75f);
}

TEST(Math, SlerpOfPositionsTurnsAndScales)
{
    // Direction and length are blended separately: the direction stops halfway through the right
    // angle, and the length is the mean of 10 and 5, which is 7.5. A straight blend would give (5,
    // 0, 2.5), shorter and pointing elsewhere.
    glm::vec3 half = Math::Slerp(glm::vec3(10, 0, 0), glm::vec3(0, 0, 5), 0.5f);
    EXPECT_NEAR(glm::length(half), 7.5f, 1e-4f);
    ExpectNear(glm::normalize(half), glm::normalize(glm::vec3(1, 0, 1)));

    // opposite directions still give a point on the arc, not NaN
    glm::vec3 across = Math::Slerp(glm::vec3(2, 0, 0), glm::vec3(-2, 0, 0), 0.5f);
    // A straight blend of opposite vectors would pass through zero. The length has to stay 2,
    // while the plane of the turn is left open, so only x is checked.
    EXPECT_NEAR(glm::length(across), 2, 1e-4f);
    EXPECT_NEAR(across.x, 0, 1e-4f);

    // A zero vector has no direction and parallel vectors have no arc between them; in both cases
    // only the length changes. The third call shows that a factor of 2 is held at 1.
    ExpectNear(Math::Slerp(glm::vec3(0), glm::vec3(0, 0, 2), 0.5f), { 0, 0, 1 });
    ExpectNear(Math::Slerp(glm::vec3(1, 0, 0), glm::vec3(3, 0, 0), 0.5f), { 2, 0, 0 });
    ExpectNear(Math::Slerp(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), 2), { 0, 1, 0 });
}

TEST(Math, EulerFollowsTheWorldConventions)
{
    struct Case {
        glm::vec3 euler;
        glm::vec3 input;
        glm::vec3 expected;
    };
    // Forward is +z, right is +x and up is +y. The last three rows fix the order as z, x, y. For
    // (0, 90, 90), the roll takes +x to +y and the yaw then leaves +y alone; with the yaw first,
    // +x would end up at -z.
    const Case cases[] = {
        // euler degrees      vector in      vector out
        { { 0, 90, 0 }, { 0, 0, 1 }, { 1, 0, 0 } }, // yaw right
        { { 0, -90, 0 }, { 0, 0, 1 }, { -1, 0, 0 } },
        { { 90, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } }, // pitch: the nose goes down
        { { -90, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } }, { { 0, 0, 90 }, { 1, 0, 0 }, { 0, 1, 0 } }, // roll
        { { 0, 90, 90 }, { 1, 0, 0 }, { 0, 1, 0 } }, // z first, then y
        { { 90, 0, 90 }, { 1, 0, 0 }, { 0, 0, 1 } }, // z first, then x
        { { 90, 90, 0 }, { 0, 1, 0 }, { 1, 0, 0 } }, // x first, then y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        ExpectNear(Math::Euler(c.euler) * c.input, c.expected);
    }
    ExpectSameRotation(Math::Euler(10, 20, 30), Math::Euler(glm::vec3(10, 20, 30)));
}

TEST(Math, EulerAnglesUndoEuler)
{
    // The pitches here stay within 90 degrees of level, short of straight up or down, where one
    // rotation has a single set of angles in range. That is why the angles themselves can be
    // compared.
    const glm::vec3 cases[] = {
        { 0, 0, 0 },
        { 10, 20, 30 },
        { 45, 135, 270 },
        { 330, 10, 359 },
        { 89, 200, 15 },
        { 271, 359, 1 },
        { 0, 180, 0 },
    };
    for (const glm::vec3& degrees : cases) {
        SCOPED_TRACE(testing::Message() << degrees.x << ", " << degrees.y << ", " << degrees.z);
        glm::vec3 back = Math::EulerAngles(Math::Euler(degrees));
        // The difference is taken around the circle, so 359.9999 counts as equal to 0.
        EXPECT_NEAR(Math::DeltaAngle(back.x, degrees.x), 0, 1e-3f);
        EXPECT_NEAR(Math::DeltaAngle(back.y, degrees.y), 0, 1e-3f);
        EXPECT_NEAR(Math::DeltaAngle(back.z, degrees.z), 0, 1e-3f);
    }
}

TEST(Math, EulerAnglesAreInRangeAndReproduceTheRotation)
{
    // Several of these cannot come back as they went in. Pitch 100 is the same rotation as pitch
    // 80 with yaw and roll both 180, and at pitch 90 yaw and roll turn about the same axis, so
    // only their combination is fixed. The test therefore compares the rebuilt rotation, not the
    // angles.
    const glm::vec3 cases[] = {
        { -30, -45, -60 },
        { 100, 0, 0 },
        { 0, 720, -10 },
        { 90, 30, 0 },
        { -90, 0, 40 },
        { 90, 30, 50 },
        { 180, 0, 0 },
    };
    for (const glm::vec3& degrees : cases) {
        SCOPED_TRACE(testing::Message() << degrees.x << ", " << degrees.y << ", " << degrees.z);
        glm::quat rotation = Math::Euler(degrees);
        glm::vec3 angles = Math::EulerAngles(rotation);
        // The range is half open: 0 is allowed, 360 is not.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(angles[i], 0);
            EXPECT_LT(angles[i], 360);
        }
        ExpectSameRotation(Math::Euler(angles), rotation, 0.01f);
    }
    // Negative inputs come back a full turn higher, such as -30 as 330.
    glm::vec3 negative = Math::EulerAngles(Math::Euler(-30, -45, -60));
    ExpectNear(negative, { 330, 315, 300 }, 1e-3f);
}

TEST(Math, AngleAxisAndAngle)
{
    // The axis need not have unit length. An axis of zero length gives no rotation at all.
    ExpectSameRotation(Math::AngleAxis(90, glm::vec3(0, 10, 0)), Math::Euler(0, 90, 0));
    ExpectSameRotation(Math::AngleAxis(90, glm::vec3(0)), glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(Math::Angle(glm::quat(1, 0, 0, 0), Math::Euler(0, 90, 0)), 90, 1e-4f);
    // From 170 to -170 the short way crosses 180 and takes 20 degrees, not 340.
    EXPECT_NEAR(Math::Angle(Math::Euler(0, 0, 170), Math::Euler(0, 0, -170)), 20, 1e-3f);
    glm::quat q = Math::Euler(20, 30, 40);
    EXPECT_NEAR(Math::Angle(q, -q), 0, 1e-4f); // the same rotation
    // Small angles are the hard case. For 0.01 degrees the cosine of the half angle is only about
    // 4e-9 below 1, which a float cannot hold, so an arc cosine in float would return 0 and fail
    // here.
    EXPECT_NEAR(Math::Angle(q, q * Math::Euler(0, 0.01f, 0)), 0.01f, 1e-3f);
}

TEST(Math, QuaternionInterpolation)
{
    const glm::quat identity(1, 0, 0, 0);
    const glm::quat right = Math::Euler(0, 90, 0);
    ExpectSameRotation(Math::Slerp(identity, right, 0.5f), Math::Euler(0, 45, 0));
    ExpectSameRotation(Math::Slerp(identity, right, 2), right);
    // Without clamping, a factor of 2 carries the 90 degree turn on to 180.
    ExpectSameRotation(Math::SlerpUnclamped(identity, right, 2), Math::Euler(0, 180, 0));
    // the shorter way round: from 10 to 350 passes 0, not 180
    EXPECT_NEAR(
        Math::DeltaAngle(Math::Yaw(Math::Slerp(Math::Euler(0, 10, 0), Math::Euler(0, 350, 0), 0.5f)), 0), 0, 1e-3f);
    // Negating right keeps the rotation but puts it on the far side in quaternion space. Blended
    // as it stands, it would give 135 degrees the other way, so Lerp has to flip the sign to reach
    // 45.
    glm::quat lerped = Math::Lerp(identity, -right, 0.5f);
    // The plain average of these two rotations is only about 0.92 long, so the result must be
    // brought back to unit length.
    EXPECT_NEAR(glm::length(lerped), 1, 1e-5f);
    ExpectSameRotation(lerped, Math::Euler(0, 45, 0));
    ExpectSameRotation(Math::Lerp(identity, right, -1), identity);
}

TEST(Math, RotateTowards)
{
    const glm::quat identity(1, 0, 0, 0);
    const glm::quat target = Math::Euler(0, 90, 0);
    glm::quat step = Math::RotateTowards(identity, target, 30);
    // 30 degrees from the start and 60 from the target add up to the full 90, so the step lies on
    // the shortest path between them.
    EXPECT_NEAR(Math::Angle(identity, step), 30, 1e-3f);
    EXPECT_NEAR(Math::Angle(step, target), 60, 1e-3f);
    // A step longer than the remaining angle ends on the target. Starting on the target leaves no
    // angle to divide by, and the result must still be the target.
    ExpectSameRotation(Math::RotateTowards(identity, target, 200), target);
    ExpectSameRotation(Math::RotateTowards(target, target, 5), target);
}

TEST(Math, LookRotation)
{
    ExpectSameRotation(Math::LookRotation(glm::vec3(0, 0, 1)), glm::quat(1, 0, 0, 0));
    ExpectSameRotation(Math::LookRotation(glm::vec3(5, 0, 0)), Math::Euler(0, 90, 0));
    ExpectSameRotation(Math::LookRotation(glm::vec3(0, -1, 1)), Math::Euler(45, 0, 0));
    // This rotation has no roll, so its forward direction and the world's up are enough to rebuild
    // it.
    glm::quat rotation = Math::Euler(20, 70, 0);
    ExpectSameRotation(Math::LookRotation(Math::Forward(rotation), glm::vec3(0, 1, 0)), rotation);
    // Looking along +z with +x as up means the head is tipped right, a roll of -90.
    ExpectSameRotation(Math::LookRotation(glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), Math::Euler(0, 0, -90));

    // up is kept as near as possible: at right angles to forward, on up's side
    glm::quat tilted = Math::LookRotation(glm::vec3(1, 0, 1), glm::vec3(0.3f, 1, 0));
    ExpectNear(Math::Forward(tilted), glm::normalize(glm::vec3(1, 0, 1)));
    EXPECT_NEAR(glm::dot(Math::Up(tilted), Math::Forward(tilted)), 0, 1e-5f);
    EXPECT_GT(glm::dot(Math::Up(tilted), glm::vec3(0.3f, 1, 0)), 0.9f);
}

TEST(Math, LookRotationOfDegenerateDirections)
{
    ExpectSameRotation(Math::LookRotation(glm::vec3(0)), glm::quat(1, 0, 0, 0));
    // Forward lies along up in all three, so their cross product is zero and cannot supply the
    // right axis. The roll is then free, and only the forward direction and the unit length are
    // checked.
    const glm::vec3 along[] = { { 0, 1, 0 }, { 0, -3, 0 }, { 0, 0, -1 } };
    for (const glm::vec3& forward : along) {
        glm::quat rotation = Math::LookRotation(forward, forward.z != 0 ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
        ExpectNear(Math::Forward(rotation), glm::normalize(forward));
        EXPECT_NEAR(glm::length(rotation), 1, 1e-5f);
    }
}

TEST(Math, YawAndAxes)
{
    struct Case {
        glm::vec3 euler;
        float yaw;
    };
    const Case cases[] = {
        // euler degrees    yaw
        { { 0, 0, 0 }, 0 }, { { 0, 90, 0 }, 90 }, { { 0, -90, 0 }, 270 }, { { 30, 200, 10 }, 200 },
        { { 0, 359.5f, 0 }, 359.5f }, { { 90, 45, 0 }, 45 }, // nose straight down: the heading still counts
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Math::DeltaAngle(Math::Yaw(Math::Euler(c.euler)), c.yaw), 0, 1e-3f) << c.yaw;
    // Adding 360 to a yaw of -0.000001 rounds to exactly 360 as a float, yet the result must stay
    // below 360.
    EXPECT_LT(Math::Yaw(Math::Euler(0, -1e-6f, 0)), 360);

    glm::quat yawRight = Math::Euler(0, 90, 0);
    // Turning right by 90 degrees takes forward to +x and right to -z, and leaves up alone.
    ExpectNear(Math::Forward(yawRight), { 1, 0, 0 });
    ExpectNear(Math::Right(yawRight), { 0, 0, -1 });
    ExpectNear(Math::Up(yawRight), { 0, 1, 0 });
}

} // namespace
