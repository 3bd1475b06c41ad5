#include "platform/sky/SkyCycle.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Reflector.h"

namespace engine {

SkyCycle::SkyCycle()
    : ticks(DateTicks::FromDate(2024, 6, 1, 12))
{
}

void SkyCycle::SetTicks(int64_t value)
{
    ticks = std::clamp<int64_t>(value, 0, kMaxTicks);
    carry = 0.0;
}

float SkyCycle::Hour() const { return static_cast<float>(DateTicks::Hour(ticks)); }

void SkyCycle::SetHour(double hour)
{
    if (!std::isfinite(hour)) return;
    int64_t dayStart = ticks - ticks % DateTicks::kTicksPerDay;
    // The offset from the day's start stays small enough for a double to hold it to the tick.
    double offset = hour * static_cast<double>(DateTicks::kTicksPerHour);
    offset = std::clamp(offset, -static_cast<double>(dayStart), static_cast<double>(kMaxTicks - dayStart));
    SetTicks(dayStart + std::llround(offset));
}

void SkyCycle::Advance(double seconds, double dayLengthMinutes)
{
    if (!(seconds > 0.0) || !(dayLengthMinutes > 0.0) || !std::isfinite(seconds)) return;
    // One real day of ticks per dayLengthMinutes × 60 seconds of game time.
    double add = seconds * static_cast<double>(DateTicks::kTicksPerDay) / (dayLengthMinutes * 60.0) + carry;
    double whole = std::floor(add);
    carry = add - whole;
    if (whole >= static_cast<double>(kMaxTicks - ticks)) {
        ticks = kMaxTicks;
        carry = 0.0;
        return;
    }
    ticks += static_cast<int64_t>(whole);
}

void SkyCycle::Reflect(Reflector& r)
{
    r.Field("ticks", ticks);
    ticks = std::clamp<int64_t>(ticks, 0, kMaxTicks);
}

} // namespace engine
