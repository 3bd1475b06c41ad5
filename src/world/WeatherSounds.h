#pragma once

#include <vector>

namespace game {

/// Rain and thunder, synthesised as interleaved stereo samples at Synth::kRate in -1..1.
class WeatherSounds {
public:
    /// Loop: steady rain on a roof and road, 4 s, wide and seamless.
    static std::vector<float> Rain();
    /// `variant` 1: a near strike, a crack then rolling rumble; 2: distant, low and long.
    static std::vector<float> Thunder(int variant);
};

} // namespace game
