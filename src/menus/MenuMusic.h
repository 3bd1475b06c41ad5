#pragma once

#include <vector>

namespace game {

/// The menus' tune, synthesised as interleaved stereo samples at Synth::kRate in -1..1.
class MenuMusic {
public:
    static constexpr double kBeatsPerMinute = 96;
    static constexpr int kBars = 8; ///< of four beats: 20 s

    /// Loop: electric-piano chords (IV V iii vi in C), a round bass, a mallet tune and soft
    /// drums in a small room. Tails and echoes of the end carry into the start, so it repeats
    /// without a seam.
    static std::vector<float> Loop();
};

} // namespace game
