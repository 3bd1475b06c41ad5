/*
 * Checks which achievements a set of statistics reaches, and that the table behind them has
 * distinct entries. The thresholds are tried from both sides, such as 19 and 20 jobs, so moving
 * one by a single step fails a case. Results are compared as ordered lists of ids, which makes the
 * report order part of the check.
 */
#include "jobs/Achievements.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace game {
namespace {

// Copies the ids into strings, so that a failed comparison prints names instead of pointers. The
// order of Reached is kept.
std::vector<std::string> ReachedIds(const Achievements::Statistics& statistics)
{
    std::vector<std::string> ids;
    for (const Achievements::Achievement* a : Achievements::Reached(statistics))
        ids.emplace_back(a->id);
    return ids;
}

TEST(Achievements, ReachedAtTheirThresholds)
{
    using Ids = std::vector<std::string>;
    // Until the last case only one statistic leaves its starting value (level starts at 1), so a
    // failure points to one kind of achievement. Results add up: 50 jobs still report the ids for
    // 1 and 20.
    const struct {
        // The amounts need double precision: floats just below 500000 are 1/32 apart, so 499999.99
        // would round up to 500000 and reach "wealthy" too early.
        Achievements::Statistics statistics;
        Ids reached;
    } cases[] = {
        // { jobs, km, level, money earned }, reached in report order
        { { 0, 0.0, 1, 0.0 }, {} },
        { { 1, 0.0, 1, 0.0 }, { "ontheroad" } },
        { { 19, 0.0, 1, 0.0 }, { "ontheroad" } },
        { { 20, 0.0, 1, 0.0 }, { "ontheroad", "enthusiastic" } },
        { { 49, 0.0, 1, 0.0 }, { "ontheroad", "enthusiastic" } },
        { { 50, 0.0, 1, 0.0 }, { "ontheroad", "enthusiastic", "workaholic" } },
        { { 0, 999.0, 1, 0.0 }, {} },
        { { 0, 1000.0, 1, 0.0 }, { "newbiedriver" } },
        { { 0, 4999.0, 1, 0.0 }, { "newbiedriver" } },
        { { 0, 5000.0, 1, 0.0 }, { "newbiedriver", "traveler2" } },
        { { 0, 9999.0, 1, 0.0 }, { "newbiedriver", "traveler2" } },
        { { 0, 10000.0, 1, 0.0 }, { "newbiedriver", "traveler2", "kingoftheroads" } },
        { { 0, 0.0, 2, 0.0 }, {} },
        { { 0, 0.0, 3, 0.0 }, { "beginner" } },
        { { 0, 0.0, 6, 0.0 }, { "beginner" } },
        { { 0, 0.0, 7, 0.0 }, { "beginner", "trucker2" } },
        { { 0, 0.0, 11, 0.0 }, { "beginner", "trucker2" } },
        { { 0, 0.0, 12, 0.0 }, { "beginner", "trucker2", "expert" } },
        { { 0, 0.0, 1, 199999.99 }, {} },
        { { 0, 0.0, 1, 200000.0 }, { "businessman" } },
        { { 0, 0.0, 1, 499999.99 }, { "businessman" } },
        { { 0, 0.0, 1, 500000.0 }, { "businessman", "wealthy" } },
        { { 50, 10000.0, 12, 500000.0 },
            { "ontheroad", "enthusiastic", "workaholic", "newbiedriver", "traveler2", "kingoftheroads", "beginner",
                "trucker2", "expert", "businessman", "wealthy" } },
    };
    for (const auto& c : cases) {
        const Achievements::Statistics& s = c.statistics;
        EXPECT_EQ(ReachedIds(s), c.reached)
            << s.competedJobs << " jobs, " << s.distanceDriven << " km, level " << s.level << ", " << s.moneyEarnt;
    }
}

TEST(Achievements, EachHasItsOwnIdAndFlag)
{
    // A shared flag would mark one achievement reported when only the other was.
    std::set<std::string_view> ids;
    std::set<std::string_view> flags;
    for (const Achievements::Achievement& a : Achievements::Table()) {
        EXPECT_FALSE(a.flagKey.empty()) << a.id;
        // The insert reports false for a value already in the set, so the message names the entry
        // that repeats an id.
        EXPECT_TRUE(ids.insert(a.id).second) << a.id;
        EXPECT_TRUE(flags.insert(a.flagKey).second) << a.id;
    }
    // The same eleven as in the last case above; a new achievement changes both places.
    EXPECT_EQ(ids.size(), 11u);
}

} // namespace
} // namespace game
