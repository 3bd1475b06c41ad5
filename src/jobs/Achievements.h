#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace game {

/// The achievements a delivery can reach, and the statistics they are reached on. The two for
/// owning every truck and every trailer belong to the dealership.
class Achievements {
public:
    Achievements() = delete;

    enum class Statistic { CompetedJobs, DistanceDriven, Level, MoneyEarnt };

    struct Achievement {
        std::string_view id; ///< plain id, reported where there is no games-service id
        Statistic statistic;
        double threshold; ///< reached once the statistic is at least this
        std::string_view flagKey; ///< plain preference set to 1 once the service confirmed it
    };

    /// The saved statistics after a delivery (Prefs.CompetedJobs, DistanceDriven, Level,
    /// MoneyEarnt). Wide types, so the saved values and sums of them compare exactly.
    struct Statistics {
        int32_t competedJobs = 0;
        double distanceDriven = 0.0; ///< km
        int32_t level = 1;
        double moneyEarnt = 0.0;
    };

    /// Every achievement, in the order they are reported.
    static std::span<const Achievement> Table();
    static bool IsReached(const Achievement& achievement, const Statistics& statistics);
    /// The reached ones, in table order.
    static std::vector<const Achievement*> Reached(const Statistics& statistics);
};

} // namespace game
