/*
 * Checks a quick box-against-box test against Bullet's narrow phase. Boxes answers Apart, Overlap
 * or Unsure without being given a world, while Exact answers the same question with a yes or no. A
 * table pins hand-picked poses, then random pairs confirm that a decided answer agrees with both
 * Exact and Overlaps. Unsure is left out of those comparisons, since it claims nothing.
 */
#include "platform/physics/OverlapTester.h"

#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace {

using Answer = engine::OverlapTester::BoxAnswer;

/// A collision world of its own for the narrow phase to run in.
class OverlapTesterTest : public ::testing::Test {
protected:
    // Declared in order of need: the dispatcher takes the configuration, the world takes all three
    // and the tester takes the world. Members are destroyed in reverse, so none outlives what it
    // was built on.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher { &configuration };
    btDbvtBroadphase broadphase;
    btCollisionWorld world { &dispatcher, &broadphase, &configuration };
    engine::OverlapTester tester { world };
};

btTransform Pose(const btVector3& at, const btVector3& axis = { 0, 1, 0 }, float angle = 0.0f)
{
    return btTransform(btQuaternion(axis, angle), at);
}

struct BoxCase {
    const char* name;
    btVector3 halfA, halfB;
    btTransform poseB; ///< A sits at the origin
    Answer expected;
};

TEST_F(OverlapTesterTest, BoxTestsDecideTheClearCasesAndLeaveTouchingOnesToTheNarrowPhase)
{
    // The boxes turned by 45° reach 1.414 along x instead of 1. At 2.5 the nearest corner is at
    // 1.086, short of A's face at 1; at 2.2 it is at 0.786, inside A. Touching faces sit at
    // exactly 1 + 1 = 2.
    const BoxCase cases[] = {
        // name                    half A         half B              B's pose                                 answer
        { "far apart", { 1, 1, 1 }, { 1, 1, 1 }, Pose({ 5, 0, 0 }), Answer::Apart },
        { "one inside the other", { 3, 3, 3 }, { 1, 1, 1 }, Pose({ 0.5f, 0, 0 }), Answer::Overlap },
        { "faces touching", { 1, 1, 1 }, { 1, 1, 1 }, Pose({ 2, 0, 0 }), Answer::Unsure },
        { "turned, corner short of a face", { 1, 1, 1 }, { 1, 1, 1 }, Pose({ 2.5f, 0, 0 }, { 0, 0, 1 }, 0.785398f),
            Answer::Apart },
        { "turned, corner into a face", { 1, 1, 1 }, { 1, 1, 1 }, Pose({ 2.2f, 0, 0 }, { 0, 0, 1 }, 0.785398f),
            Answer::Overlap },
        // Apart along an edge-against-edge axis only: no face axis separates them.
        { "edges crossed", { 1, 1, 1 }, { 1, 1, 1 },
            btTransform(btQuaternion(btVector3(1, 0, 0), 0.785398f) * btQuaternion(btVector3(0, 0, 1), 0.785398f),
                btVector3(2.3f, 2.3f, 0)),
            Answer::Apart },
        { "a long sensor over a truck", { 1.1f, 0.8f, 17 }, { 1.25f, 1.5f, 3.5f }, Pose({ 0.4f, 0.5f, 12 }),
            Answer::Overlap },
    };
    for (const BoxCase& c : cases) {
        btBoxShape a(c.halfA);
        btBoxShape b(c.halfB);
        Answer answer = engine::OverlapTester::Boxes(a, Pose({ 0, 0, 0 }), b, c.poseB, 1e-3f);
        EXPECT_EQ(static_cast<int>(answer), static_cast<int>(c.expected)) << c.name;
        if (answer != Answer::Unsure) {
            EXPECT_EQ(tester.Exact(&a, Pose({ 0, 0, 0 }), &b, c.poseB), answer == Answer::Overlap) << c.name;
        }
    }
}

TEST_F(OverlapTesterTest, BoxTestsNeverContradictTheNarrowPhase)
{
    // The fixed seed makes a failing pair number come back on the next run of the same build.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> size(0.1f, 6.0f), place(-8.0f, 8.0f), turn(-3.14159f, 3.14159f);
    int decided = 0;
    for (int i = 0; i < 3000; ++i) {
        btBoxShape a(btVector3(size(random), size(random), size(random)));
        btBoxShape b(btVector3(size(random), size(random), size(random)));
        // The shift on z keeps three zero draws from giving a zero axis, which has no direction to
        // normalize.
        btVector3 axisA(place(random), place(random), place(random) + 0.01f);
        btVector3 axisB(place(random), place(random), place(random) + 0.01f);
        btTransform poseA(btQuaternion(axisA.normalized(), turn(random)), btVector3(place(random), 0, 0));
        btTransform poseB(
            btQuaternion(axisB.normalized(), turn(random)), btVector3(place(random), place(random), place(random)));
        Answer answer = engine::OverlapTester::Boxes(a, poseA, b, poseB, 1e-3f);
        if (answer == Answer::Unsure) continue;
        ++decided;
        ASSERT_EQ(tester.Exact(&a, poseA, &b, poseB), answer == Answer::Overlap) << "pair " << i;
        EXPECT_EQ(tester.Overlaps(&a, poseA, &b, poseB), answer == Answer::Overlap) << "pair " << i;
    }
    // Without this floor, a Boxes that answered Unsure to everything would pass the loop.
    EXPECT_GT(decided, 2900) << "the box tests decide nearly every pair";
}

} // namespace
