/*
 * Matches saved delivery statistics against a constant table of thresholds. Reached walks the
 * table in order and asks IsReached about each row, which picks the statistic to compare through
 * ValueOf. Nothing is remembered between calls, so a reached achievement is returned again each
 * time and the caller has to skip those it has already confirmed.
 */
#include "jobs/Achievements.h"

#include <array>

namespace game {

namespace {

using Statistic = Achievements::Statistic;

constexpr std::array<Achievements::Achievement, 11> kTable { {
    // plain id, statistic, threshold, flag key
    { "ontheroad", Statistic::CompetedJobs, 1, "ondsad3k3kk3xylcn" },
    { "enthusiastic", Statistic::CompetedJobs, 20, "ask3xx45abdkl" },
    { "workaholic", Statistic::CompetedJobs, 50, "asds323fftgyaner" },
    { "newbiedriver", Statistic::DistanceDriven, 1000, "r2rkzasd23kbardak" },
    { "traveler2", Statistic::DistanceDriven, 5000, "asd223l23llosmn2saetr" },
    { "kingoftheroads", Statistic::DistanceDriven, 10000, "asd23asmtnssmmskx34" },
    { "beginner", Statistic::Level, 3, "23mmasdm23bergksadse" },
    { "trucker2", Statistic::Level, 7, "eldifsadm3m4mdsfm" },
    { "expert", Statistic::Level, 12, "oyna52ma34bilader" },
    { "businessman", Statistic::MoneyEarnt, 200000, "isi423cnebak" },
    { "wealthy", Statistic::MoneyEarnt, 500000, "hadihadi233" },
} };

double ValueOf(Statistic statistic, const Achievements::Statistics& statistics)
{
    switch (statistic) {
    case Statistic::CompetedJobs:
        return statistics.competedJobs;
    case Statistic::DistanceDriven:
        return statistics.distanceDriven;
    case Statistic::Level:
        return statistics.level;
    case Statistic::MoneyEarnt:
        return statistics.moneyEarnt;
    }
    // Met only by a value outside the enumeration; 0 lies below every threshold in the table, so
    // such a row is not reached.
    return 0.0;
}

} // namespace

std::span<const Achievements::Achievement> Achievements::Table() { return kTable; }

bool Achievements::IsReached(const Achievement& achievement, const Statistics& statistics)
{
    // The limit itself counts: 20 competed jobs reach a threshold of 20, 19 do not.
    return ValueOf(achievement.statistic, statistics) >= achievement.threshold;
}

std::vector<const Achievements::Achievement*> Achievements::Reached(const Statistics& statistics)
{
    // The pointers lead into the static table, so they stay valid after the call.
    std::vector<const Achievement*> reached;
    for (const Achievement& achievement : kTable)
        if (IsReached(achievement, statistics)) reached.push_back(&achievement);
    return reached;
}

} // namespace game
