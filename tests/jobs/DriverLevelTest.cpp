#include "jobs/DriverLevel.h"

#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace game {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(DriverLevel, ExperienceRaisesLevels)
{
    const struct {
        int32_t level;
        int32_t xp;
        int32_t gained;
        int32_t levelAfter;
        int32_t xpAfter;
        int32_t levelsGained;
    } cases[] = {
        // level, xp, gained, level after, xp after, levels gained
        { 1, 900, 2500, 4, 400, 3 }, // the threshold of level 1 applied three times
        { 1, 0, 999, 1, 999, 0 }, { 1, 0, 1000, 2, 0, 1 }, { 2, 1199, 1, 3, 0, 1 },
        { 1, 999, 2000, 3, 999, 2 }, // not 1000 then 1200: level 1's threshold counts twice
        { 5, 100, 0, 5, 100, 0 }, { 0, 0, 800, 1, 0, 1 },
        { 1, kMax, kMax, 4294968, 294, 4294967 }, // the sum needs more than 32 bits
        { kMax, kMax - 1, 10, kMax, 9, 0 }, // no level past the largest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.xp << " XP + " << c.gained);
        engine::LogCapture capture;
        const DriverLevel after = DriverLevel::AfterGaining(c.level, c.xp, c.gained);
        EXPECT_EQ(after.level, c.levelAfter);
        EXPECT_EQ(after.xp, c.xpAfter);
        EXPECT_EQ(after.levelsGained, c.levelsGained);
        EXPECT_EQ(capture.Count("jobs: "), 0u);
    }
}

TEST(DriverLevel, LevelWithoutThresholdKeepsLevelAndLogs)
{
    // Level -4 needs -4 × 200 + 800 = 0 experience: a damaged save, not a division by zero.
    engine::LogCapture capture;
    const DriverLevel after = DriverLevel::AfterGaining(-4, 10, 500);
    EXPECT_EQ(after.level, -4);
    EXPECT_EQ(after.xp, 510);
    EXPECT_EQ(after.levelsGained, 0);
    EXPECT_EQ(capture.Count("jobs: driver level: "), 1u);
}

} // namespace
} // namespace game
