#pragma once

#include <cassert>
#include <cmath>

namespace engine {

/// `co_await WaitReal(seconds)` in a Routine: like Wait, in real time (Time::RealNow()), so it
/// runs on while the game is paused.
struct WaitReal {
    explicit WaitReal(float seconds)
        : seconds(seconds)
    {
        assert(!std::isnan(seconds) && "WaitReal needs a number of seconds; got NaN");
    }
    float seconds; ///< real seconds; 0 or less waits one frame
};

} // namespace engine
