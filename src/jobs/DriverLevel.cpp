/*
 * Turns a gain of experience into a level and a remainder with one division by the present level's
 * threshold, working in 64 bits so that the sum cannot overflow.
 */
#include "jobs/DriverLevel.h"

#include <algorithm>
#include <limits>

#include "data/RvTools.h"
#include "platform/core/Log.h"

namespace game {

namespace {

int32_t ToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

DriverLevel DriverLevel::AfterGaining(int32_t level, int32_t xp, int32_t gainedXp)
{
    const int64_t threshold = RvTools::XpToLevelUp(level);
    const int64_t sum = static_cast<int64_t>(xp) + gainedXp;
    DriverLevel after;
    after.level = level;
    // Checked before the division below, which a threshold of 0 would break.
    if (threshold <= 0) {
        engine::Log::Warn("jobs: driver level: level {} has no experience threshold; level kept", level);
        after.xp = ToInt32(sum);
        return after;
    }
    const int64_t gained = sum / threshold;
    if (gained >= 1) {
        after.level = ToInt32(static_cast<int64_t>(level) + gained);
        // Taken from the limited level, so it counts the levels really added even at the int32_t
        // maximum.
        after.levelsGained = ToInt32(static_cast<int64_t>(after.level) - level);
        after.xp = static_cast<int32_t>(sum % threshold);
    } else {
        after.xp = ToInt32(sum);
    }
    return after;
}

} // namespace game
