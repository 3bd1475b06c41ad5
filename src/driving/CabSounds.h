#pragma once

#include <vector>

namespace game {

/// Small sounds of the cab's controls, synthesised as mono samples at Synth::kRate in -1..1.
class CabSounds {
public:
    /// The indicator relay's tick, with its contact bounce.
    static std::vector<float> BlinkerTick();
    /// A stalk or switch clicking into place.
    static std::vector<float> LeverClick();
    /// Loop: a reversing alarm, half a second on, half a second off.
    static std::vector<float> ReverseBeeper();
    /// Loop: one wiper cycle at full speed (1.2 s): motor, rubber on glass, a thud at each turn.
    static std::vector<float> Wiper();
};

} // namespace game
