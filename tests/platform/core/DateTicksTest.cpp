/*
 * Checks the conversion between calendar dates and ticks, where 10,000,000 ticks make a second and
 * tick 0 is midnight on 1 January of year 1. Fixed dates and leap years are compared with tables,
 * and then the days up to the end of year 9999 are walked one by one against a calendar kept in
 * the test. Further tests cover spans, damaged values and impossible dates. The DateTicksLocal
 * fixture switches the process's TZ variable for the tests that read the clock, and restores it
 * afterwards.
 */
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/DateTicks.h"

namespace {

using engine::DateTicks;
using Date = DateTicks::Date;

TEST(DateTicks, KnownDates)
{
    struct Case {
        Date date;
        int64_t ticks;
    };
    // The second row by hand: January and February of year 1 have 31 + 28 = 59 days, which with
    // 1:02:03 makes 5,101,323 s, times 10,000,000.
    const Case cases[] = {
        // year, month, day, hour, minute, second     ticks
        { { 1, 1, 1, 0, 0, 0 }, 0 },
        { { 1, 3, 1, 1, 2, 3 }, 51'013'230'000'000 },
        { { 1600, 3, 1, 0, 0, 0 }, 504'646'848'000'000'000 },
        { { 1970, 1, 1, 0, 0, 0 }, 621'355'968'000'000'000 },
        { { 2000, 1, 1, 0, 0, 0 }, 630'822'816'000'000'000 },
        { { 2000, 2, 29, 0, 0, 0 }, 630'873'792'000'000'000 },
        { { 2024, 2, 29, 12, 0, 0 }, 638'448'048'000'000'000 },
        { { 2100, 3, 1, 0, 0, 0 }, 662'431'392'000'000'000 },
        { { 9999, 12, 31, 23, 59, 59 }, 3'155'378'975'990'000'000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
        EXPECT_EQ(DateTicks::FromDate(c.date), c.ticks);
        EXPECT_EQ(DateTicks::ToDate(c.ticks), c.date);
    }
    EXPECT_EQ(DateTicks::FromDate(1970, 1, 1), DateTicks::kUnixEpoch);
}

TEST(DateTicks, LeapYears)
{
    struct Case {
        int year;
        bool leap;
    };
    const Case cases[] = {
        // year   leap
        { 2000, true },
        { 2100, false },
        { 1900, false },
        { 2024, true },
        { 2023, false },
        { 400, true },
        { 4, true },
        { 1, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTicks::IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DateTicks::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(DateTicks::DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DateTicks::DaysInMonth(2023, 12), 31);
    EXPECT_EQ(DateTicks::ToDate(DateTicks::FromDate(2100, 2, 28) + DateTicks::kTicksPerDay), (Date { 2100, 3, 1 }));
    EXPECT_EQ(DateTicks::ToDate(DateTicks::FromDate(2024, 2, 28) + DateTicks::kTicksPerDay), (Date { 2024, 2, 29 }));
}

// Walks 3,652,059 days. `expected` moves on by DaysInMonth and not by ToDate, so the two check
// each other, and the 13 hours show that the time of day survives both ways. ASSERT stops at the
// first wrong day instead of reporting all that follow.
TEST(DateTicks, EveryDayFollowsTheCalendar)
{
    Date expected { 1, 1, 1 };
    for (int64_t day = 0;; ++day) {
        Date date = DateTicks::ToDate(day * DateTicks::kTicksPerDay + 13 * DateTicks::kTicksPerHour);
        expected.hour = 13;
        ASSERT_EQ(date, expected) << "day " << day;
        ASSERT_EQ(DateTicks::FromDate(date), day * DateTicks::kTicksPerDay + 13 * DateTicks::kTicksPerHour);
        // Left after the comparison, so the last day is checked too.
        if (expected.year == 9999 && expected.month == 12 && expected.day == 31) break;
        if (++expected.day > DateTicks::DaysInMonth(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
}

TEST(DateTicks, TimeOfDayRoundTrip)
{
    const Date date { 2024, 7, 15, 23, 59, 58 };
    int64_t ticks = DateTicks::FromDate(date);
    // finer than a second is dropped, never rounded up into the next second
    EXPECT_EQ(DateTicks::ToDate(ticks + DateTicks::kTicksPerSecond - 1), date);
    EXPECT_EQ(DateTicks::ToDate(ticks + 2 * DateTicks::kTicksPerSecond), (Date { 2024, 7, 16, 0, 0, 0 }));
}

TEST(DateTicks, SpansAndHourOfDay)
{
    int64_t span = 2 * DateTicks::kTicksPerDay + 6 * DateTicks::kTicksPerHour;
    EXPECT_DOUBLE_EQ(DateTicks::TotalDays(span), 2.25);
    EXPECT_DOUBLE_EQ(DateTicks::TotalHours(span), 54);
    EXPECT_DOUBLE_EQ(DateTicks::TotalMinutes(span), 3240);
    EXPECT_DOUBLE_EQ(DateTicks::TotalSeconds(span), 194400);
    EXPECT_DOUBLE_EQ(DateTicks::TotalHours(-DateTicks::kTicksPerHour), -1);

    struct Case {
        int64_t ticks;
        double hour;
    };
    // 23:59:24 is 23 + 3564/3600 = 23.99. An hour before tick 0 wraps to 23 rather than giving -1.
    const Case cases[] = {
        // ticks                                        hour
        { DateTicks::FromDate(2024, 2, 29, 12, 0, 0), 12 },
        { DateTicks::FromDate(2024, 2, 29, 13, 30, 0), 13.5 },
        { DateTicks::FromDate(2024, 2, 29), 0 },
        { DateTicks::FromDate(2024, 2, 29, 23, 59, 24), 23.99 },
        { -DateTicks::kTicksPerHour, 23 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DateTicks::Hour(c.ticks), c.hour, 1e-9) << c.ticks;
}

// Needs division that rounds down: cutting toward zero would place tick -1 in year 1 instead of
// the last second before it.
TEST(DateTicks, TicksBeforeYearOneDoNotFail)
{
    // a damaged save may hold anything
    EXPECT_EQ(DateTicks::ToDate(-1), (Date { 0, 12, 31, 23, 59, 59 }));
    // INT64_MIN lies about 29,000 years before year 1, so the year goes far below zero while the
    // month must stay in range.
    Date earliest = DateTicks::ToDate(INT64_MIN);
    EXPECT_LT(earliest.year, 0);
    EXPECT_GE(earliest.month, 1);
    EXPECT_LE(earliest.month, 12);
    Date latest = DateTicks::ToDate(INT64_MAX);
    EXPECT_GT(latest.year, 9999);
}

// EXPECT_DEBUG_DEATH expects the process to die only in debug builds; with NDEBUG the calls just
// run.
TEST(DateTicksDeathTest, ImpossibleDateIsAProgrammerError)
{
    EXPECT_DEBUG_DEATH(DateTicks::FromDate(2023, 2, 29), "no such day");
    EXPECT_DEBUG_DEATH(DateTicks::FromDate(2023, 13, 1), "month must be 1..12");
}

bool SameDay(const Date& a, const Date& b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

// Runs a test in a fixed time zone and puts the user's back afterwards.
class DateTicksLocal : public testing::Test {
protected:
    void TearDown() override
    {
        // An unset TZ and an empty one are different states, so the variable is removed again if
        // it was not there. tzset makes the C library read it anew.
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void UseZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }
    // Copied into a string when the fixture is built, because setenv may invalidate the pointer
    // that getenv returned.
    std::optional<std::string> saved = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(DateTicksLocal, NowIsLocalTime)
{
    // POSIX zone texts need no zone database: "<+14>-14" is 14 hours ahead of UTC
    UseZone("UTC0");
    int64_t utcExpected = DateTicks::kUnixEpoch + static_cast<int64_t>(std::time(nullptr)) * DateTicks::kTicksPerSecond;
    int64_t utc = DateTicks::Now();
    UseZone("<+14>-14");
    int64_t ahead = DateTicks::Now();
    UseZone("<-12>12");
    int64_t behind = DateTicks::Now();
    EXPECT_NEAR(static_cast<double>(utc - utcExpected), 0, 2.0 * DateTicks::kTicksPerSecond);
    EXPECT_NEAR(DateTicks::TotalHours(ahead - utc), 14, 0.01);
    EXPECT_NEAR(DateTicks::TotalHours(utc - behind), 12, 0.01);
}

TEST_F(DateTicksLocal, TodayNoonIsTheLocalDate)
{
    // At 10:00 UTC or later +14 is already on the next date, and before 12:00 UTC -12 is still on
    // the previous one. So at any hour at least one zone differs from the UTC date, and a noon
    // taken from UTC would fail.
    const char* zones[] = { "UTC0", "<+14>-14", "<-12>12" };
    for (const char* zone : zones) {
        UseZone(zone);
        Date before = DateTicks::ToDate(DateTicks::Now());
        Date noon = DateTicks::ToDate(DateTicks::TodayNoonLocal());
        Date after = DateTicks::ToDate(DateTicks::Now());
        EXPECT_EQ(noon.hour, 12) << zone;
        EXPECT_EQ(noon.minute, 0) << zone;
        EXPECT_EQ(noon.second, 0) << zone;
        // midnight may pass between the calls
        EXPECT_TRUE(SameDay(noon, before) || SameDay(noon, after)) << zone;
    }
}

} // namespace
