#pragma once

#include <vector>

namespace engine {

/// How one clip of the sound library is made: synthesised on first use from `make`, which
/// returns interleaved samples at Synth::kRate in -1..1.
struct AudioRecipe {
    const char* name; ///< the clip's name in scene documents ("Horn")
    int channels; ///< 1 mono, 2 interleaved stereo
    bool loop; ///< the clip's end runs into its start
    std::vector<float> (*make)();
};

} // namespace engine
