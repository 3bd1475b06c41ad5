/*
 * Splits a job's pay into reward, parking bonus and damage after replacing unusable inputs, and
 * cuts the experience to a whole number.
 */
#include "jobs/JobPayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace game {

JobPayout JobPayout::For(float reward, float cargoCondition, bool isAutoPark)
{
    if (!std::isfinite(reward)) {
        engine::Log::Warn("jobs: job reward: {} is no finite number; the job pays nothing", reward);
        reward = 0.0f;
    }
    if (!std::isfinite(cargoCondition)) {
        engine::Log::Warn("jobs: cargo condition: {} is no finite number; no damage penalty", cargoCondition);
        cargoCondition = 1.0f;
    }
    JobPayout payout;
    payout.reward = reward;
    payout.parkingBonus = isAutoPark ? 0.0f : kParkingBonus;
    // A reward of 1000 at condition 0.4 gives -200 × 0.6 = -120; the max stops a negative
    // condition from costing more than a fifth.
    payout.damage = cargoCondition >= 1.0f ? 0.0f : (reward / -5.0f) * (1.0f - std::max(cargoCondition, 0.0f));
    return payout;
}

int32_t JobPayout::WholeXp() const
{
    // The limits are tested before the cast, since converting an out-of-range float to an integer
    // is undefined.
    const float xp = std::trunc(Xp());
    // 2^31 is exact in a float; the largest int32_t is not
    if (xp >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (xp <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(xp);
}

} // namespace game
