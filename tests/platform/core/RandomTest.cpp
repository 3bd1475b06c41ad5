/*
 * Checks the random generator behind the static Random calls: first that a seed fixes the whole
 * sequence, then the limits of the ranges, and last how evenly values and points spread. The tests
 * share one generator state, so a test that depends on particular draws seeds it first. The
 * statistical checks use fixed seeds, which makes their averages the same on each run.
 */
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace {

using engine::Random;

// One draw of each kind, so that a change in any of them shows up.
std::vector<double> Sequence(uint64_t seed)
{
    // Reseeding here makes the result depend on the seed alone, whatever was drawn before.
    Random::Seed(seed);
    std::vector<double> values;
    for (int i = 0; i < 20; ++i) {
        values.push_back(Random::Range(-10, 10));
        values.push_back(Random::Range(8.0f, 12.1f));
        values.push_back(Random::Value());
        glm::vec2 circle = Random::InsideUnitCircle();
        glm::vec3 sphere = Random::OnUnitSphere();
        // Each round adds eight numbers, three from the scalar draws and five from the two points,
        // so a sequence holds 160.
        values.insert(values.end(), { circle.x, circle.y, sphere.x, sphere.y, sphere.z });
    }
    return values;
}

TEST(Random, SameSeedGivesSameSequence)
{
    std::vector<double> first = Sequence(42);
    // Leaves the generator in an unrelated state, so the second run matches only if Seed resets
    // all of it.
    Random::SeedFromTime();
    Random::Range(0, 100);
    EXPECT_EQ(Sequence(42), first);
    EXPECT_NE(Sequence(43), first);
}

TEST(Random, SequenceIsTheSameOnEveryMachine)
{
    // xoshiro256** seeded through SplitMix64, as its reference code gives it
    struct Case {
        uint64_t seed;
        std::array<uint64_t, 3> bits;
    };
    const Case cases[] = {
        // seed   first three outputs
        { 0, { 0x99ec5f36cb75f2b4ull, 0xbf6e1f784956452aull, 0x1a5f849d4933e6e0ull } },
        { 12345, { 0xbe6a36374160d49bull, 0x214aaa0637a688c6ull, 0xf69d16de9954d388ull } },
    };
    for (const Case& c : cases) {
        Random::Seed(c.seed);
        for (uint64_t expected : c.bits)
            EXPECT_EQ(Random::Bits(), expected) << "seed " << c.seed;
    }
}

TEST(Random, IntRangeExcludesMax)
{
    Random::Seed(7);
    std::array<int, 3> counts {};
    for (int i = 0; i < 3000; ++i) {
        int value = Random::Range(0, 3);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 3);
        ++counts[static_cast<size_t>(value)];
    }
    // An even spread gives about 1000 each; 800 leaves ample room for chance but catches a skewed
    // draw.
    for (int count : counts)
        EXPECT_GT(count, 800);
    for (int i = 0; i < 1000; ++i) {
        int value = Random::Range(-10, 10);
        ASSERT_GE(value, -10);
        ASSERT_LT(value, 10);
    }
}

TEST(Random, IntRangeEdges)
{
    struct Case {
        int min;
        int max;
    };
    // An empty or reversed range gives back min: { 5, 2 } returns 5.
    const Case empty[] = { { 5, 5 }, { 5, 2 }, { INT_MAX, INT_MIN } };
    for (const Case& c : empty)
        EXPECT_EQ(Random::Range(c.min, c.max), c.min) << c.min << ", " << c.max;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Random::Range(4, 5), 4);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so working it out in int
        // would overflow.
        int value = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(value, INT_MAX);
        sawNegative |= value < 0;
        sawPositive |= value > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, FloatRangeAndValueStayInside)
{
    Random::Seed(11);
    double sum = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
        float pay = Random::Range(8.0f, 12.1f);
        ASSERT_GE(pay, 8.0f);
        ASSERT_LE(pay, 12.1f);
        // Unlike the int version, reversed float bounds still give a value between the two.
        float reversed = Random::Range(3.0f, -3.0f);
        ASSERT_GE(reversed, -3.0f);
        ASSERT_LE(reversed, 3.0f);
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, PointsOnCircleAndSphere)
{
    Random::Seed(3);
    // The directions cancel out when the points are even over the sphere, so their mean ends up
    // near the centre.
    glm::dvec3 sphereSum(0);
    double circleRadiusSum = 0;
    constexpr int kDraws = 5000;
    for (int i = 0; i < kDraws; ++i) {
        glm::vec2 inCircle = Random::InsideUnitCircle();
        ASSERT_LE(glm::length(inCircle), 1.0f + 1e-6f);
        circleRadiusSum += glm::length(inCircle);
        glm::vec3 onSphere = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(onSphere), 1.0f, 1e-5f);
        sphereSum += glm::dvec3(onSphere);
    }
    // even over the area: the mean distance from the centre is 2/3
    EXPECT_NEAR(circleRadiusSum / kDraws, 2.0 / 3.0, 0.02);
    EXPECT_LT(glm::length(sphereSum / double(kDraws)), 0.05);
}

} // namespace
