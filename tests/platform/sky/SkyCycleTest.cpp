/*
 * Checks the clock behind the sky, a tick count that can be set by date, set by hour or advanced
 * by game time. SetHour counts from midnight of the current date, so hours outside 0 to 24 land on
 * neighbouring days. Input that makes no sense leaves the clock as it was, and values beyond the
 * calendar stop at 0 or kMaxTicks.
 */
#include "platform/sky/SkyCycle.h"

#include <cmath>

#include <gtest/gtest.h>

using engine::DateTicks;
using engine::SkyCycle;

namespace {

struct HourCase {
    const char* name;
    DateTicks::Date start;
    double hour; ///< given to SetHour
    DateTicks::Date expected;
};

TEST(SkyCycle, SetHourMovesWithinTheDayAndRunsOverIntoOthers)
{
    // The hour replaces the start time instead of adding to it: 24.5 set at 23:30 on the 14th is
    // 00:30 on the 15th. The last case would fall three hours before the calendar begins, so it
    // stops at the first tick.
    const HourCase cases[] = {
        // name, start, hour set, date and time after
        { "same day", { 2025, 3, 14, 9, 0, 0 }, 13.5, { 2025, 3, 14, 13, 30, 0 } },
        { "minutes and seconds", { 2025, 3, 14, 9, 0, 0 }, 7.05, { 2025, 3, 14, 7, 3, 0 } },
        { "23:30 + 1", { 2025, 3, 14, 23, 30, 0 }, 24.5, { 2025, 3, 15, 0, 30, 0 } },
        { "end of a year", { 2025, 12, 31, 22, 0, 0 }, 26.0, { 2026, 1, 1, 2, 0, 0 } },
        { "before midnight", { 2024, 3, 1, 1, 0, 0 }, -1.0, { 2024, 2, 29, 23, 0, 0 } },
        { "before year 1", { 1, 1, 1, 5, 0, 0 }, -3.0, { 1, 1, 1, 0, 0, 0 } },
    };
    for (const HourCase& c : cases) {
        SkyCycle cycle;
        cycle.SetTicks(DateTicks::FromDate(c.start));
        cycle.SetHour(c.hour);
        EXPECT_EQ(cycle.Date(), c.expected) << c.name;
    }
}

TEST(SkyCycle, HourCarriesItsFraction)
{
    SkyCycle cycle;
    cycle.SetTicks(DateTicks::FromDate(2025, 6, 1, 14, 30, 0));
    EXPECT_FLOAT_EQ(cycle.Hour(), 14.5f);
    cycle.SetHour(std::nan(""));
    EXPECT_FLOAT_EQ(cycle.Hour(), 14.5f) << "an hour that is not a number changes nothing";
    cycle.SetHour(cycle.Hour() + 1.0f);
    EXPECT_EQ(cycle.Date(), (DateTicks::Date { 2025, 6, 1, 15, 30, 0 }));
}

TEST(SkyCycle, AdvancesADayPerDayLength)
{
    SkyCycle cycle;
    const int64_t start = DateTicks::FromDate(2025, 6, 1, 0, 0, 0);
    cycle.SetTicks(start);
    // A 30-minute day: each game second is 48 seconds of the day.
    cycle.Advance(60.0, 30.0);
    EXPECT_EQ(cycle.Ticks() - start, 48 * DateTicks::kTicksPerMinute);
    cycle.Advance(29.0 * 60.0, 30.0);
    EXPECT_EQ(cycle.Ticks() - start, DateTicks::kTicksPerDay);

    // Many small steps add up to the same as one big one: fractions of a tick are kept.
    SkyCycle stepped;
    stepped.SetTicks(start);
    // A day of 1e6 minutes is 6e7 s, so one second is 14400 ticks and one step is 2.4; dropping
    // the fraction at each step would lose about 2400 ticks.
    for (int i = 0; i < 6000; ++i)
        stepped.Advance(1.0 / 6000.0, 1.0e6);
    SkyCycle whole;
    whole.SetTicks(start);
    whole.Advance(1.0, 1.0e6);
    EXPECT_NEAR(static_cast<double>(stepped.Ticks() - whole.Ticks()), 0.0, 1.0);
}

TEST(SkyCycle, StandsStillWithoutADayLengthOrTime)
{
    SkyCycle cycle;
    const int64_t start = cycle.Ticks();
    // Zero, negative and NaN are tried for both arguments, each beside a valid partner, so each
    // has to be refused by itself.
    for (auto [seconds, minutes] : { std::pair { 10.0, 0.0 }, { 10.0, -5.0 }, { -10.0, 30.0 }, { 0.0, 30.0 },
             { std::nan(""), 30.0 }, { 10.0, std::nan("") } })
        cycle.Advance(seconds, minutes);
    EXPECT_EQ(cycle.Ticks(), start);
}

TEST(SkyCycle, TicksStayWithinTheCalendar)
{
    SkyCycle cycle;
    cycle.SetTicks(-5);
    EXPECT_EQ(cycle.Ticks(), 0);
    cycle.SetTicks(SkyCycle::kMaxTicks - 10);
    // This is about 16.7 million days, or 1.4e19 ticks, more than int64_t holds, so the limit must
    // apply before the amount becomes an integer.
    cycle.Advance(1.0e9, 1.0);
    EXPECT_EQ(cycle.Ticks(), SkyCycle::kMaxTicks);
    cycle.SetHour(30.0);
    EXPECT_EQ(cycle.Ticks(), SkyCycle::kMaxTicks);
    EXPECT_EQ(cycle.Date(), (DateTicks::Date { 9999, 12, 31, 23, 59, 59 }));
}

} // namespace
