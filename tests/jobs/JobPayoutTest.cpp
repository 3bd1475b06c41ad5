/*
 * Checks how a delivery's reward, cargo condition and way of parking turn into money and
 * experience. JobPayout::For works out the parts, and the result's methods add them up: in full
 * for money, but as a sixth of the reward, a third of the damage and the whole parking bonus for
 * experience.
 */
#include "jobs/JobPayout.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace game {
namespace {

TEST(JobPayout, MoneyAndExperienceOfADelivery)
{
    const struct {
        const char* label;
        float reward;
        float cargoCondition;
        bool isAutoPark;
        float parkingBonus;
        // Zero or negative, so that adding it lowers both sums. It is a fifth of the reward times
        // the lost condition: 1000 at 0.4 gives -(200 × 0.6) = -120, hence 880 money and 166.67 -
        // 40 = 126.67 XP.
        float damage;
        float money;
        float xp;
        int32_t wholeXp;
    } cases[] = {
        // label, reward, condition, automatic park, P, D, money, XP, whole XP
        { "automatic park, intact", 1000.0f, 1.0f, true, 0.0f, 0.0f, 1000.0f, 166.666672f, 166 },
        { "parked by driving", 1000.0f, 1.0f, false, 100.0f, 0.0f, 1100.0f, 266.666672f, 266 },
        { "cargo at 0.4", 1000.0f, 0.4f, true, 0.0f, -120.0f, 880.0f, 126.666672f, 126 },
        { "wrecked cargo: a fifth off", 1000.0f, 0.0f, true, 0.0f, -200.0f, 800.0f, 100.0f, 100 },
        { "below 0 counts as 0", 1000.0f, -0.5f, false, 100.0f, -200.0f, 900.0f, 200.0f, 200 },
        { "above 1 counts as intact", 1000.0f, 1.5f, false, 100.0f, 0.0f, 1100.0f, 266.666672f, 266 },
        { "an average first job", 5100.0f, 1.0f, true, 0.0f, 0.0f, 5100.0f, 850.0f, 850 },
        { "no reward", 0.0f, 0.3f, false, 100.0f, 0.0f, 100.0f, 100.0f, 100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const JobPayout payout = JobPayout::For(c.reward, c.cargoCondition, c.isAutoPark);
        // Reward and bonus pass through unchanged and compare exactly; the values derived by
        // division get a float tolerance.
        EXPECT_EQ(payout.reward, c.reward);
        EXPECT_EQ(payout.parkingBonus, c.parkingBonus);
        EXPECT_EQ(payout.ParkingXp(), c.parkingBonus);
        EXPECT_FLOAT_EQ(payout.damage, c.damage);
        EXPECT_FLOAT_EQ(payout.DamageXp(), c.damage / 3.0f);
        EXPECT_FLOAT_EQ(payout.RewardXp(), c.reward / 6.0f);
        EXPECT_FLOAT_EQ(payout.Money(), c.money);
        EXPECT_FLOAT_EQ(payout.Xp(), c.xp);
        EXPECT_EQ(payout.WholeXp(), c.wholeXp);
        // The penalty never exceeds a fifth of the reward nor turns the experience negative.
        EXPECT_GE(payout.damage, -c.reward / 5.0f);
        EXPECT_GE(payout.Xp(), 0.0f);
    }
}

TEST(JobPayout, NoNumberIsLoggedAndNeverReachesTheBalance)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* label;
        float reward;
        float cargoCondition;
        // An endless or undefined reward counts as 0. Such a condition costs nothing, even minus
        // infinity, where clamping to 0 would have taken 200.
        float money; // automatic park
    } cases[] = {
        // label, reward, condition, money
        { "reward not a number", nan, 0.5f, 0.0f },
        { "reward endless", inf, 1.0f, 0.0f },
        { "condition not a number", 1000.0f, nan, 1000.0f },
        { "condition endless below", 1000.0f, -inf, 1000.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::LogCapture capture;
        const JobPayout payout = JobPayout::For(c.reward, c.cargoCondition, true);
        EXPECT_EQ(payout.Money(), c.money);
        EXPECT_TRUE(std::isfinite(payout.Xp()));
        EXPECT_EQ(capture.Count("jobs: "), 1u);
    }
}

TEST(JobPayout, WholeXpStaysInRange)
{
    // 3.0e10 is worth 5.0e9 XP, past the int32_t limit of about 2.1e9. Converting such a float
    // directly is undefined in C++, so the result has to stop at the limits.
    EXPECT_EQ(JobPayout::For(3.0e10f, 1.0f, true).WholeXp(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(JobPayout::For(-3.0e10f, 1.0f, true).WholeXp(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(JobPayout::For(-600.0f, 1.0f, true).WholeXp(), -100);
}

} // namespace
} // namespace game
