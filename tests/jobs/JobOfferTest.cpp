#include "jobs/JobOffer.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace game {
namespace {

TEST(JobOffer, RewardGrowsWithDistanceRateAndTrailerLevel)
{
    const struct {
        int32_t km;
        int32_t trailerLevel;
        float rate;
        float reward;
    } cases[] = {
        // km, trailer level, rate, reward
        { 100, 10, JobOffer::kMinRate, 960.0f }, // the lowest a level 10 trailer pays for 100 km
        { 100, 10, JobOffer::kMaxRate, 1452.0f }, // and the highest
        { 100, 0, 8.0f, 800.0f },
        { 1, 50, 10.0f, 20.0f }, // level 50 doubles the pay
        { 383, 1, 10.0f, 3906.6f }, // Vancouver to Calgary with the starting trailer
        { 0, 5, 10.0f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(JobOffer::Reward(c.km, c.trailerLevel, c.rate), c.reward)
            << c.km << " km, level " << c.trailerLevel << ", rate " << c.rate;
}

TEST(JobOffer, DrawnRewardsSpanTheRateRangeFromTheSharedSource)
{
    engine::Random::Seed(31);
    std::vector<float> rewards;
    for (int i = 0; i < 2000; ++i)
        rewards.push_back(JobOffer::DrawReward(100, 10));
    const auto [low, high] = std::minmax_element(rewards.begin(), rewards.end());
    EXPECT_GE(*low, 960.0f);
    EXPECT_LE(*high, 1452.0f);
    // Both ends of [8, 12.1] are reached, not a narrower range.
    EXPECT_LT(*low, 8.05f * 120.0f);
    EXPECT_GT(*high, 12.05f * 120.0f);

    // The board draws from the run's seeded source, so a run repeats.
    engine::Random::Seed(31);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(JobOffer::DrawReward(100, 10), rewards[i]) << i;
}

TEST(JobOffer, TrailersAllowedCountsThoseUpToTheLevel)
{
    std::vector<TruckList::Truck> catalogue;
    for (int32_t level : { 1, 2, 3, 5, 5, 8 }) {
        catalogue.emplace_back();
        catalogue.back().Level = level;
    }
    const struct {
        int32_t level;
        int32_t allowed;
    } cases[] = {
        // driver level, trailers allowed
        { 0, 0 },
        { 1, 1 },
        { 4, 3 },
        { 5, 5 }, // both level 5 trailers at once
        { 7, 5 },
        { 8, 6 },
        { 100, 6 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobOffer::TrailersAllowed(catalogue, c.level), c.allowed) << "level " << c.level;
    EXPECT_EQ(JobOffer::TrailersAllowed({}, 10), 0);
}

} // namespace
} // namespace game
