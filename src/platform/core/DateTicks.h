#pragma once

#include <cstdint>

namespace engine {

/// Dates as ticks: 100 ns units since 00:00 on 1 January of year 1 in the proleptic Gregorian
/// calendar, the form saved games keep. Ticks carry no time zone; the game stores local time.
class DateTicks {
public:
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
    /// 1970-01-01 00:00:00.
    static constexpr int64_t kUnixEpoch = 621'355'968'000'000'000;

    /// A calendar date and time of day; seconds are whole (finer ticks are dropped).
    struct Date {
        int year = 1;
        int month = 1; ///< 1..12
        int day = 1; ///< 1..31
        int hour = 0; ///< 0..23
        int minute = 0; ///< 0..59
        int second = 0; ///< 0..59

        bool operator==(const Date&) const = default;
    };

    static bool IsLeapYear(int year);
    /// Days in `month` (1..12) of `year`.
    static int DaysInMonth(int year, int month);

    /// Ticks of a date and time; year 1..9999 and the other fields in their ranges (asserted).
    static int64_t FromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static int64_t FromDate(const Date& date);
    /// Today's local date at 12:00:00.
    static int64_t TodayNoonLocal();
    /// The local date and time now.
    static int64_t Now();
    /// The date of `ticks`. Ticks before year 1 (corrupt saves) give years of 0 and less
    /// rather than failing.
    static Date ToDate(int64_t ticks);

    static double TotalDays(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerDay; }
    static double TotalHours(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerHour; }
    static double TotalMinutes(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerMinute; }
    static double TotalSeconds(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }
    /// Hour of the day with its fraction, in [0, 24): 13:30 gives 13.5.
    static double Hour(int64_t ticks);
};

} // namespace engine
