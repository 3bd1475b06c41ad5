#pragma once

#include <cassert>
#include <cmath>

namespace engine {

/// `co_await Wait(seconds)` in a Routine: resumes at the first tick, in a later frame, where
/// Time::Now() has reached the time of the wait plus `seconds`. Scaled time, so it stands
/// still while the time scale is 0. Wait(0) lasts one frame.
struct Wait {
    explicit Wait(float seconds)
        : seconds(seconds)
    {
        assert(!std::isnan(seconds) && "Wait needs a number of seconds; got NaN");
    }
    float seconds; ///< scaled seconds; 0 or less waits one frame
};

} // namespace engine
