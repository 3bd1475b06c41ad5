#pragma once

#include <cstdint>

#include "platform/core/DateTicks.h"

namespace engine {

class Reflector;

/// The sky's date and time of day, as ticks of 100 ns since 00:00 on 1 January of year 1 (the
/// form the saved game keeps), kept between year 1 and the end of year 9999.
class SkyCycle {
public:
    /// 23:59:59.9999999 on 31 December 9999.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

    SkyCycle();

    int64_t Ticks() const { return ticks; }
    /// Ticks outside year 1 to 9999 (a damaged save) are held at the nearer end.
    void SetTicks(int64_t value);

    /// Hour of the day with its fraction, in [0, 24): 13:30 gives 13.5.
    float Hour() const;
    /// Moves to `hour` of the current day; hours of 24 and more run into the following days and
    /// negative hours into the days before (23:30 + 1 gives 00:30 of the next day). An hour that
    /// is not a number leaves the time as it is.
    void SetHour(double hour);

    DateTicks::Date Date() const { return DateTicks::ToDate(ticks); }

    /// Lets `seconds` of game time pass, a whole day taking `dayLengthMinutes` minutes of them.
    /// Nothing passes for a day length of 0 or less, or for negative seconds.
    void Advance(double seconds, double dayLengthMinutes);

    void Reflect(Reflector& r);

private:
    int64_t ticks;
    double carry = 0.0; ///< fraction of a tick not yet added
};

} // namespace engine
