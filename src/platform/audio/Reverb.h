#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// A small room for the synthesised music: mono in, stereo out, at Synth::kRate.
/// After Jezar's Freeverb (a Schroeder-Moorer design): parallel damped combs, then all-passes; the
/// right ear's delays are a little longer, which makes it wide.
class Reverb {
public:
    /// `decay` 0..1 (comb feedback), `damping` 0..1 (how fast the highs die).
    Reverb(float decay, float damping);

    void Process(float in, float& left, float& right);

private:
    struct Line {
        std::vector<float> samples;
        size_t at = 0;
        float store = 0.0f;
    };
    static float Comb(Line& line, float in, float feedback, float damping);
    static float AllPass(Line& line, float in);

    float decay;
    float damping;
    std::vector<Line> combs[2];
    std::vector<Line> allPasses[2];
};

} // namespace engine
