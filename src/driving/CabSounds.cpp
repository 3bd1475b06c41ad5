#include "driving/CabSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClips.h"
#include "platform/audio/Biquad.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthNoise.h"

namespace game {

using engine::Biquad;
using engine::Synth;
using engine::SynthNoise;

std::vector<float> CabSounds::BlinkerTick()
{
    std::vector<float> out(Synth::Frames(0.12), 0.0f);
    SynthNoise noise(71);
    // The armature strikes, bounces once, and the relay's can rings briefly.
    Synth::AddBurst(out, 0.002, 0.0006, 1.0f, Biquad::BandPass(2800, 3.0), noise);
    Synth::AddRing(out, 0.002, 1150, 0.008, 0.35f);
    Synth::AddRing(out, 0.002, 2900, 0.004, 0.2f);
    Synth::AddBurst(out, 0.011, 0.0005, 0.45f, Biquad::BandPass(3000, 3.0), noise);
    Synth::AddRing(out, 0.011, 1150, 0.006, 0.15f);
    Synth::FadeOut(out, 0.02);
    Synth::Normalize(out, 0.7f);
    return out;
}

std::vector<float> CabSounds::LeverClick()
{
    std::vector<float> out(Synth::Frames(0.12), 0.0f);
    SynthNoise noise(72);
    // Press: the stalk's plastic knocks; latch: the detent snaps home.
    Synth::AddBurst(out, 0.002, 0.0008, 0.8f, Biquad::BandPass(4000, 2.0), noise);
    Synth::AddRing(out, 0.002, 1800, 0.006, 0.3f);
    Synth::AddRing(out, 0.002, 260, 0.012, 0.25f);
    Synth::AddBurst(out, 0.028, 0.0005, 1.0f, Biquad::BandPass(5200, 2.5), noise);
    Synth::AddRing(out, 0.028, 2400, 0.004, 0.25f);
    Synth::FadeOut(out, 0.02);
    Synth::Normalize(out, 0.75f);
    return out;
}

std::vector<float> CabSounds::ReverseBeeper()
{
    const size_t frames = Synth::Frames(1.0);
    const double beep = 0.5, edge = 0.006, hz = 1100;
    std::vector<float> out(frames, 0.0f);
    for (size_t n = 0; n < frames; ++n) {
        double t = double(n) / Synth::kRate;
        if (t >= beep) break;
        double gate = std::min({ 1.0, t / edge, (beep - t) / edge });
        // A piezo's squarish tone: odd harmonics and a trace of the second.
        float tone = Synth::Sine(hz * t) + 0.28f * Synth::Sine(3 * hz * t) + 0.1f * Synth::Sine(5 * hz * t)
            + 0.05f * Synth::Sine(2 * hz * t);
        out[n] = float(gate) * tone;
    }
    Synth::Normalize(out, 0.8f);
    return out;
}

std::vector<float> CabSounds::Wiper()
{
    const double cycle = 1.2, half = cycle / 2;
    const size_t frames = Synth::Frames(cycle);
    SynthNoise noise(73);
    std::vector<float> swish(frames), sizzle(frames);
    for (size_t n = 0; n < frames; ++n)
        swish[n] = sizzle[n] = noise.White();
    Biquad rub = Biquad::BandPass(1300, 0.6), edge = Biquad::BandPass(4500, 1.0), soft = Biquad::LowPass(7000);
    Synth::FilterLoop(swish, [&](float x) { return rub.Process(x); });
    Synth::FilterLoop(sizzle, [&](float x) { return soft.Process(edge.Process(x)); });

    std::vector<float> out(frames, 0.0f);
    for (size_t n = 0; n < frames; ++n) {
        double t = double(n) / Synth::kRate;
        // The arm is fastest mid-sweep and still at each end.
        auto speed = float(std::abs(std::sin(Synth::kPi * t / half)));
        // Whole cycles in 1.2 s: 100 Hz hum, 40 Hz rubber chatter, 1500 Hz gear whine.
        float hum = (0.5f * Synth::Sine(100 * t) + 0.3f * Synth::Sine(200 * t) + 0.2f * Synth::Sine(300 * t))
            * (0.3f + 0.7f * speed);
        float chatter = 1.0f + 0.25f * Synth::Sine(40 * t);
        float rubber = (0.7f * swish[n] + 0.12f * sizzle[n]) * std::pow(speed, 1.5f) * chatter;
        out[n] = 0.12f * hum + 0.02f * speed * Synth::Sine(1500 * t) + rubber;
    }
    Synth::Normalize(out, 0.6f);
    // The blade flips over at each end of the sweep.
    for (double at : { 0.0, half }) {
        Synth::AddRing(out, at, 120, 0.03, 0.35f, true);
        Synth::AddBurst(out, at, 0.003, 0.25f, Biquad::BandPass(900, 1.0), noise, true);
    }
    Synth::Normalize(out, 0.8f);
    return out;
}

// The library makes them the first time a scene asks for them by name.
namespace {
constexpr engine::AudioRecipe kRecipes[] = {
    { "BlinkerTick", 1, false, &CabSounds::BlinkerTick },
    { "LeverClick", 1, false, &CabSounds::LeverClick },
    { "ReverseBeeper", 1, true, &CabSounds::ReverseBeeper },
    { "Wiper", 1, true, &CabSounds::Wiper },
};
[[maybe_unused]] const bool kRegistered = engine::AudioClips::Register(kRecipes);
} // namespace

} // namespace game
