/*
 * Prices a job from its distance, trailer level and a drawn rate, and counts the trailers a level
 * allows. At rate 10, 100 km with a level 10 trailer pays 1000 + 200 = 1200.
 */
#include "jobs/JobOffer.h"

#include <algorithm>

#include "platform/core/Random.h"

namespace game {

float JobOffer::Reward(int32_t km, int32_t trailerLevel, float rate)
{
    const auto distance = static_cast<float>(km);
    return rate * distance + rate * distance * (static_cast<float>(trailerLevel) / 50.0f);
}

float JobOffer::DrawReward(int32_t km, int32_t trailerLevel)
{
    return Reward(km, trailerLevel, engine::Random::Range(kMinRate, kMaxRate));
}

int32_t JobOffer::TrailersAllowed(const std::vector<TruckList::Truck>& trailers, int32_t level)
{
    return static_cast<int32_t>(std::count_if(
        trailers.begin(), trailers.end(), [level](const TruckList::Truck& t) { return t.Level <= level; }));
}

} // namespace game
