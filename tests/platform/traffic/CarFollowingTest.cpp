/*
 * Checks the acceleration a driver chooses on a free road, behind another vehicle and towards a
 * standing obstacle, and the distance needed to stop. Some tests look at single values. Others
 * feed the acceleration back into the speed in steps of 0.02 s, which shows whether the behaviour
 * settles over time.
 */
#include "platform/traffic/CarFollowing.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using engine::CarFollowing;
using engine::DriverSettings;

namespace {

const DriverSettings kTown {};
constexpr float kDesired = 14.0f; // 50 km/h

TEST(CarFollowing, OnAFreeRoadSettlesAtTheDesiredSpeed)
{
    EXPECT_FLOAT_EQ(CarFollowing::FreeAcceleration(0.0f, kDesired, kTown), kTown.maxAcceleration);
    EXPECT_NEAR(CarFollowing::FreeAcceleration(kDesired, kDesired, kTown), 0.0f, 1e-5f);
    // Too fast for a lower limit: planned braking, not a jolt.
    EXPECT_FLOAT_EQ(CarFollowing::FreeAcceleration(2.0f * kDesired, kDesired, kTown), -kTown.comfortableBraking);
    // Told to stand still: brakes while moving, stays when standing.
    EXPECT_FLOAT_EQ(CarFollowing::FreeAcceleration(5.0f, 0.0f, kTown), -kTown.comfortableBraking);
    EXPECT_FLOAT_EQ(CarFollowing::FreeAcceleration(0.0f, 0.0f, kTown), 0.0f);

    float speed = 0.0f;
    // 3000 steps are 60 s. The acceleration fades to zero near the desired speed, so the last bit
    // is slow and the tolerance is wide.
    for (int step = 0; step < 3000; ++step)
        speed += CarFollowing::FreeAcceleration(speed, kDesired, kTown) * 0.02f;
    EXPECT_NEAR(speed, kDesired, 0.3f);
}

// At the desired gap the acceleration is zero, although the driver would like 14 m/s and is doing
// 10. A shorter gap makes it brake and a longer one speed up. A gap of zero yields the braking
// limit and not an infinite value.
TEST(CarFollowing, HoldsTheDesiredGapBehindAVehicleAtTheSameSpeed)
{
    float speed = 10.0f;
    float gap = CarFollowing::DesiredGap(speed, 0.0f, kTown);
    EXPECT_FLOAT_EQ(gap, kTown.minimumGap + speed * kTown.timeHeadway);
    EXPECT_NEAR(CarFollowing::Acceleration(speed, kDesired, gap, 0.0f, kTown), 0.0f, 1e-4f);
    EXPECT_LT(CarFollowing::Acceleration(speed, kDesired, gap * 0.7f, 0.0f, kTown), -0.5f);
    EXPECT_GT(CarFollowing::Acceleration(speed, kDesired, gap * 3.0f, 0.0f, kTown), 0.5f);
    // Closing in asks for more room than holding station.
    EXPECT_GT(CarFollowing::DesiredGap(speed, 5.0f, kTown), gap);
    EXPECT_FLOAT_EQ(CarFollowing::Acceleration(speed, kDesired, 0.0f, 0.0f, kTown), -kTown.maxBraking);
}

struct ApproachCase {
    const char* name;
    float speed; // m/s when the standing obstacle comes into view
    float gap; // metres to it
    float leastGap; // the closest the front may come
};

class CarFollowingApproachTest : public ::testing::TestWithParam<ApproachCase> { };

TEST_P(CarFollowingApproachTest, StopsBehindAStandingObstacle)
{
    const ApproachCase& c = GetParam();
    float speed = c.speed;
    float gap = c.gap;
    float closest = gap;
    float hardest = 0.0f;
    for (int step = 0; step < 6000; ++step) {
        // The obstacle stands still, so the closing speed equals the car's own speed.
        float acceleration = CarFollowing::Acceleration(speed, c.speed, gap, speed, kTown);
        hardest = std::min(hardest, acceleration);
        // Braking ends at a standstill and must not turn into reversing.
        float next = std::max(0.0f, speed + acceleration * 0.02f);
        // Uses the mean of the old and new speed: going from 14 to 13.9 m/s covers 13.95 * 0.02 =
        // 0.279 m.
        gap -= (speed + next) * 0.5f * 0.02f;
        speed = next;
        closest = std::min(closest, gap);
    }
    EXPECT_LT(speed, 0.05f);
    EXPECT_GE(closest, c.leastGap);
    EXPECT_LE(gap, kTown.minimumGap + 0.5f) << "it stops about the minimum gap short, not far away";
    EXPECT_GE(hardest, -kTown.maxBraking);
}

INSTANTIATE_TEST_SUITE_P(Approaches, CarFollowingApproachTest,
    ::testing::Values(
        // name, speed, gap, least gap
        ApproachCase { "TownSpeedFromAfar", 14.0f, 120.0f, 2.0f },
        ApproachCase { "MainRoadSpeed", 22.0f, 150.0f, 2.0f }, ApproachCase { "SlowAndClose", 4.0f, 12.0f, 2.0f },
        ApproachCase { "TownSpeedTooClose", 14.0f, 30.0f, 0.5f }, ApproachCase { "CreepingUp", 0.5f, 5.0f, 2.0f }),
    [](const ::testing::TestParamInfo<ApproachCase>& info) { return std::string(info.param.name); });

// The values follow v * v / (2 * braking): 100 / 5 = 20 m, and twice the speed gives 400 / 5 = 80
// m. Without braking a moving car does not stop, hence infinity.
TEST(CarFollowing, StoppingDistanceGrowsWithTheSquareOfTheSpeed)
{
    EXPECT_FLOAT_EQ(CarFollowing::StoppingDistance(10.0f, 2.5f), 20.0f);
    EXPECT_FLOAT_EQ(CarFollowing::StoppingDistance(20.0f, 2.5f), 80.0f);
    EXPECT_FLOAT_EQ(CarFollowing::StoppingDistance(0.0f, 2.5f), 0.0f);
    EXPECT_TRUE(std::isinf(CarFollowing::StoppingDistance(5.0f, 0.0f)));
}

} // namespace
