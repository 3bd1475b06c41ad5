#pragma once

#include <cstdint>

namespace game {

/// A driver's level and the experience towards the next one, after a pay-out.
class DriverLevel {
public:
    int32_t level = 1;
    int32_t xp = 0; ///< experience towards the next level
    int32_t levelsGained = 0; ///< levels the pay-out raised, 0 when none

    /// Adds `gainedXp` to `xp` at `level`. The threshold of the level held before,
    /// RvTools::XpToLevelUp(level), applies to every level gained at once: level 1 with 900 XP
    /// gaining 2,500 reaches level 4 with 400. A level without a positive threshold (a damaged
    /// save) is logged and keeps the level; sums are limited to the int32_t range.
    static DriverLevel AfterGaining(int32_t level, int32_t xp, int32_t gainedXp);
};

} // namespace game
