#include "platform/core/DateTicks.h"

#include <cassert>
#include <ctime>
#include <utility>

namespace engine {

namespace {

constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 0001-01-01 to the given date (Hinnant, "chrono-Compatible Low-Level Date Algorithms").
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2;
    int64_t era = FloorDiv(year, 400);
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // the algorithm counts from 0000-03-01; 0001-01-01 is 306 days later
    return era * 146097 + dayOfEra - 306;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day)
{
    days += 306;
    int64_t era = FloorDiv(days, 146097);
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

// Whole days and the ticks into the last of them, rounding towards the past; written so that
// no product can overflow even for INT64_MIN.
std::pair<int64_t, int64_t> DaysAndRest(int64_t ticks)
{
    int64_t days = ticks / DateTicks::kTicksPerDay;
    int64_t rest = ticks % DateTicks::kTicksPerDay;
    if (rest < 0) {
        rest += DateTicks::kTicksPerDay;
        --days;
    }
    return { days, rest };
}

} // namespace

bool DateTicks::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTicks::DaysInMonth(int year, int month)
{
    assert(month >= 1 && month <= 12 && "DaysInMonth: month must be 1..12");
    constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[static_cast<unsigned>(month - 1) % 12];
}

int64_t DateTicks::FromDate(int year, int month, int day, int hour, int minute, int second)
{
    assert(year >= 1 && year <= 9999 && "FromDate: year must be 1..9999");
    assert(month >= 1 && month <= 12 && "FromDate: month must be 1..12");
    assert(day >= 1 && day <= DaysInMonth(year, month) && "FromDate: no such day in that month");
    assert(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60
        && "FromDate: time of day out of range");
    int64_t days = DaysFromCivil(year, month, day);
    return days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond;
}

int64_t DateTicks::FromDate(const Date& date)
{
    return FromDate(date.year, date.month, date.day, date.hour, date.minute, date.second);
}

int64_t DateTicks::TodayNoonLocal()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return FromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 12, 0, 0);
}

int64_t DateTicks::Now()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local {};
    localtime_r(&now.tv_sec, &local);
    int64_t localSeconds = static_cast<int64_t>(now.tv_sec) + local.tm_gmtoff;
    return kUnixEpoch + localSeconds * kTicksPerSecond + now.tv_nsec / 100;
}

DateTicks::Date DateTicks::ToDate(int64_t ticks)
{
    Date date;
    auto [days, ofDay] = DaysAndRest(ticks);
    CivilFromDays(days, date.year, date.month, date.day);
    date.hour = static_cast<int>(ofDay / kTicksPerHour);
    date.minute = static_cast<int>(ofDay % kTicksPerHour / kTicksPerMinute);
    date.second = static_cast<int>(ofDay % kTicksPerMinute / kTicksPerSecond);
    return date;
}

double DateTicks::Hour(int64_t ticks) { return static_cast<double>(DaysAndRest(ticks).second) / kTicksPerHour; }

} // namespace engine
