/*
 * Synthesises an engine by turning a firing rate into separate strokes, each adding a pressure
 * pulse, a burst of gas noise and a knock. The three layers have their own buffers so that each
 * passes through its own filters before they are mixed and trimmed at both ends of the spectrum.
 * With `loop` set, writes and filters wrap around the buffer; otherwise whatever falls outside it
 * is dropped.
 */
#include "platform/audio/DieselPulses.h"

#include <cmath>

#include "platform/audio/Biquad.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthNoise.h"

namespace engine {

namespace {
// Cylinders never match exactly: slightly uneven strength is what makes an idle lope.
constexpr float kCylinderGain[DieselPulses::kCylinders] = { 1.0f, 0.9f, 0.97f, 0.86f, 1.0f, 0.93f };

void Add(std::vector<float>& buffer, int64_t index, float value, bool loop)
{
    if (loop)
        Synth::AddWrapped(buffer, index, value);
    else if (index >= 0 && index < int64_t(buffer.size()))
        buffer[size_t(index)] += value;
}

template <class Process> void Filter(std::vector<float>& buffer, bool loop, Process&& process)
{
    if (loop) {
        Synth::FilterLoop(buffer, process);
        return;
    }
    // Samples must go through in order, since `process` carries filter state from one to the next.
    for (float& x : buffer)
        x = process(x);
}
} // namespace

std::vector<float> DieselPulses::Render(
    double seconds, const RateCurve& rate, const StrokeCurve& stroke, bool loop, uint64_t seed)
{
    size_t frames = Synth::Frames(seconds);
    std::vector<float> pulse(frames, 0.0f); // pressure pulses
    std::vector<float> burst(frames, 0.0f); // turbulent exhaust gas
    std::vector<float> clatter(frames, 0.0f); // injector and piston knock
    SynthNoise noise(seed);

    // Times become sample counts here; at 44.1 kHz the rise of 0.6 ms is 26 samples.
    const int rise = int(0.0006 * Synth::kRate);
    const double fall = 0.0028 * Synth::kRate;
    const int pulseLength = int(0.014 * Synth::kRate);
    const double burstDecay = 0.005 * Synth::kRate;
    const int burstLength = int(0.02 * Synth::kRate);
    const double clatterDecay = 0.0007 * Synth::kRate;
    const int clatterLength = int(0.005 * Synth::kRate);
    const int clatterLead = int(0.0015 * Synth::kRate);

    double phase = 0.0;
    int64_t firing = 0;
    for (size_t n = 0; n < frames; ++n) {
        double t = double(n) / Synth::kRate;
        // `phase` counts the fraction of a firing done so far: at a steady 30 firings per second,
        // one falls due about every 1470 samples.
        phase += rate(t) / Synth::kRate;
        if (phase < 1.0) continue;
        // Keeping the remainder instead of resetting to 0 stops rounding from slowing the engine.
        // At most one stroke fires per sample.
        phase -= 1.0;
        Stroke now = stroke(t);
        int cylinder = int(firing++ % kCylinders);
        float amp = now.level * kCylinderGain[cylinder] * (1.0f + 0.08f * noise.White());
        // Shifts each stroke by up to 12 samples either way, so `start` can be negative near the
        // beginning; Add copes with that.
        auto start = int64_t(n) + int64_t(noise.Uniform(-12.0f, 12.0f));
        for (int j = 0; j < pulseLength; ++j) {
            // A straight climb, then an exponential fall; at `j == rise` the fall starts from
            // exactly 1, so the two parts meet without a step.
            float shape = j < rise ? float(j) / float(rise) : float(std::exp(-(j - rise) / fall));
            Add(pulse, start + j, amp * shape, loop);
        }
        // With `combustion` at 0 the gas keeps 35% of its strength, while the knock below vanishes
        // entirely.
        float gas = amp * (0.35f + 0.65f * now.combustion);
        for (int j = 0; j < burstLength; ++j)
            Add(burst, start + j, gas * noise.White() * float(std::exp(-j / burstDecay)), loop);
        float knock = amp * now.combustion * (0.8f + 0.4f * noise.Uniform(0.0f, 1.0f));
        // The knock starts `clatterLead` samples, about 1.5 ms, ahead of the pulse.
        for (int j = 0; j < clatterLength; ++j)
            Add(clatter, start - clatterLead + j, knock * noise.White() * float(std::exp(-j / clatterDecay)), loop);
    }

    // The exhaust's boom and the block's growl come from the pulses; rasp and clatter from noise.
    Biquad boom = Biquad::BandPass(85, 1.2), body = Biquad::LowPass(180), growl = Biquad::BandPass(320, 1.8),
           bark = Biquad::BandPass(650, 2.5);
    // The filters are captured by reference so their state lasts over the whole buffer; these four
    // run side by side on the same input.
    Filter(pulse, loop, [&](float x) {
        return 1.0f * boom.Process(x) + 0.55f * body.Process(x) + 0.45f * growl.Process(x) + 0.2f * bark.Process(x);
    });
    Biquad rasp = Biquad::BandPass(1400, 0.9), hiss = Biquad::LowPass(3000);
    // These two run in series: the low-pass feeds the band-pass.
    Filter(burst, loop, [&](float x) { return 0.5f * rasp.Process(hiss.Process(x)); });
    Biquad tick = Biquad::BandPass(3100, 3.5), ping = Biquad::BandPass(5200, 4.0);
    Filter(clatter, loop, [&](float x) { return 0.7f * tick.Process(x) + 0.3f * ping.Process(x); });

    std::vector<float> out(frames);
    for (size_t n = 0; n < frames; ++n)
        out[n] = pulse[n] + burst[n] + 0.6f * clatter[n];
    // Past the air filter and the cab's panels little above 7 kHz is left.
    Biquad dc = Biquad::HighPass(28), top = Biquad::LowPass(7000);
    Filter(out, loop, [&](float x) { return top.Process(dc.Process(x)); });
    return out;
}

} // namespace engine
