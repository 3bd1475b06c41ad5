/*
 * Turns one input sample into a left and right pair: in each channel the input feeds parallel
 * combs, and their sum runs through the all-passes in turn. Each call moves every delay line on by
 * one sample, so Process must run once per sample, in order.
 */
#include "platform/audio/Reverb.h"

#include "platform/audio/Synth.h"

namespace engine {

namespace {
// Freeverb's tunings (samples at 44.1 kHz); the right channel's are longer by a spread.
constexpr size_t kCombs[] = { 1116, 1188, 1277, 1356 };
constexpr size_t kAllPasses[] = { 556, 441 };
constexpr size_t kSpread = 23;
} // namespace

Reverb::Reverb(float decay, float damping)
    : decay(decay)
    , damping(damping)
{
    static_assert(Synth::kRate == 44100, "the delay tunings are for 44.1 kHz");
    for (size_t c = 0; c < 2; ++c) {
        // The first comb gets 1116 samples on the left and 1139 on the right.
        for (size_t length : kCombs)
            combs[c].push_back({ std::vector<float>(length + c * kSpread, 0.0f) });
        for (size_t length : kAllPasses)
            allPasses[c].push_back({ std::vector<float>(length + c * kSpread, 0.0f) });
    }
}

float Reverb::Comb(Line& line, float in, float feedback, float damping)
{
    // Read before it is overwritten, this slot holds what went in one full line length ago.
    float out = line.samples[line.at];
    // A one-pole low-pass inside the feedback path: each trip round the line loses more highs, and
    // `damping` 0 leaves them alone.
    line.store = out * (1.0f - damping) + line.store * damping;
    line.samples[line.at] = in + line.store * feedback;
    line.at = (line.at + 1) % line.samples.size();
    return out;
}

float Reverb::AllPass(Line& line, float in)
{
    float delayed = line.samples[line.at];
    line.samples[line.at] = in + delayed * 0.5f;
    line.at = (line.at + 1) % line.samples.size();
    return delayed - in;
}

void Reverb::Process(float in, float& left, float& right)
{
    float* outs[2] = { &left, &right };
    for (size_t c = 0; c < 2; ++c) {
        float sum = 0.0f;
        for (Line& comb : combs[c])
            sum += Comb(comb, in, decay, damping);
        for (Line& pass : allPasses[c])
            sum = AllPass(pass, sum);
        *outs[c] = sum * 0.25f;
    }
}

} // namespace engine
