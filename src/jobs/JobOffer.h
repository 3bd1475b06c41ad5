#pragma once

#include <cstdint>
#include <vector>

#include "garage/TruckList.h"

namespace game {

/// The terms the job board offers a job on: which trailers a driver's level allows and what
/// the job pays.
class JobOffer {
public:
    JobOffer() = delete;

    /// The money per kilometre of a job is drawn evenly from [kMinRate, kMaxRate].
    static constexpr float kMinRate = 8.0f;
    static constexpr float kMaxRate = 12.1f;

    /// rate × km + rate × km × (trailerLevel / 50): a level 10 trailer pays 20 % more. In float
    /// and in that order, so a job pays the same on every build.
    static float Reward(int32_t km, int32_t trailerLevel, float rate);
    /// Reward with the rate drawn from the shared random source.
    static float DrawReward(int32_t km, int32_t trailerLevel);

    /// Number of catalogue trailers whose Level is at most `level`. The board draws among that
    /// many entries from the front of the catalogue, which is sorted by Level.
    static int32_t TrailersAllowed(const std::vector<TruckList::Truck>& trailers, int32_t level);
};

} // namespace game
