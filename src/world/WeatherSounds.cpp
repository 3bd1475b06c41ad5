/*
 * Builds rain and thunder from filtered noise, first as separate left and right channels, then
 * interleaved and levelled. Each sound takes all its random numbers from one generator with a
 * fixed start, so adding or moving a draw changes what follows it. Rain wraps its drops round the
 * end to loop, while thunder fades out. A recipe table hands both to the audio library by name.
 */
#include "world/WeatherSounds.h"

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

namespace {
// Constant-power pan: -1 left, +1 right.
void Pan(float pan, float& left, float& right)
{
    // Maps -1..1 to an angle of 0..90 degrees. The squares of the gains sum to 1: the centre gives
    // about 0.707 to each ear, and -1 gives 1 and 0.
    double angle = (pan + 1.0) * Synth::kPi / 4.0;
    left = float(std::cos(angle));
    right = float(std::sin(angle));
}
} // namespace

std::vector<float> WeatherSounds::Rain()
{
    const double seconds = 4.0;
    const size_t frames = Synth::Frames(seconds);
    SynthNoise noise(81);
    std::vector<float> left(frames), right(frames);
    // The bed: many far drops, partly shared between the ears so it is wide but not hollow.
    for (size_t n = 0; n < frames; ++n) {
        // The shared and separate parts are weighted 0.6 and 0.8, whose squares sum to 1.
        float common = noise.Pink();
        left[n] = 0.6f * common + 0.8f * noise.Pink();
        right[n] = 0.6f * common + 0.8f * noise.Pink();
    }
    for (std::vector<float>* channel : { &left, &right }) {
        // Filters carry state, so each channel gets its own set. `low` removes what lies below 350
        // Hz and `high` what lies above 7500 Hz.
        Biquad low = Biquad::HighPass(350), high = Biquad::LowPass(7500), presence = Biquad::Peak(2500, 0.8, 3.0);
        Synth::FilterLoop(*channel, [&](float x) { return presence.Process(high.Process(low.Process(x))); });
    }
    // The bed is levelled before the drops go in, so their gain of 0.6 is set against a known
    // level.
    Synth::Normalize(left, 0.5f);
    Synth::Normalize(right, 0.5f);

    // Near drops tick, a few heavier ones splat; tails run on across the seam.
    std::vector<float> dropsLeft(frames, 0.0f), dropsRight(frames, 0.0f), drop(Synth::Frames(0.1));
    // 4 s at 70 a second is 280 drops; every seventh is a splat, which makes 40 splats and 240
    // ticks.
    for (int i = 0; i < int(seconds * 70); ++i) {
        // The buffer is reused and the synth calls add to it, so the previous drop must be
        // cleared.
        std::fill(drop.begin(), drop.end(), 0.0f);
        double at = noise.Uniform(0.0f, float(seconds));
        // The cube makes most drops quiet: a draw of 0.5 gives 0.15 + 0.85 × 0.125, about 0.26.
        float amp = 0.15f + 0.85f * std::pow(noise.Uniform(0.0f, 1.0f), 3.0f);
        if (i % 7 == 0)
            Synth::AddBurst(drop, 0.0, 0.01, amp, Biquad::BandPass(noise.Uniform(900, 1800), 1.2), noise);
        else
            Synth::AddRing(drop, 0.0, noise.Uniform(1800, 6500), noise.Uniform(0.002f, 0.006f), amp);
        float gainLeft, gainRight;
        Pan(noise.White(), gainLeft, gainRight);
        auto first = int64_t(Synth::Frames(at));
        for (size_t j = 0; j < drop.size(); ++j) {
            // A drop starting at 3.95 s has its last 0.05 s added at the start of the loop.
            Synth::AddWrapped(dropsLeft, first + int64_t(j), gainLeft * drop[j]);
            Synth::AddWrapped(dropsRight, first + int64_t(j), gainRight * drop[j]);
        }
    }
    for (size_t n = 0; n < frames; ++n) {
        left[n] += 0.6f * dropsLeft[n];
        right[n] += 0.6f * dropsRight[n];
    }
    std::vector<float> out = Synth::Interleave(left, right);
    Synth::Normalize(out, 0.7f);
    return out;
}

std::vector<float> WeatherSounds::Thunder(int variant)
{
    // Any variant but 2 is the near strike.
    const bool isNear = variant != 2;
    const double seconds = isNear ? 6.5 : 7.5;
    const size_t frames = Synth::Frames(seconds);
    SynthNoise noise(isNear ? 91 : 92);

    // Rolls: the sound of farther parts of the bolt arriving later, each a swell.
    struct Roll {
        double at, width;
        float height;
    };
    std::vector<Roll> rolls;
    double at = isNear ? 0.1 : 0.4;
    for (int i = 0; i < (isNear ? 6 : 8); ++i) {
        // Later rolls are weaker: the factor before the random part is about 0.95 at 0.1 s and
        // 0.37 at 2 s.
        rolls.push_back({ at, noise.Uniform(0.25f, 0.7f), float(std::exp(-at / 2.0) * noise.Uniform(0.5f, 1.0f)) });
        at += noise.Uniform(0.3f, isNear ? 0.8f : 1.0f);
    }
    const double attack = isNear ? 0.02 : 0.6;
    // A decaying base plus one bell-shaped swell per roll, all scaled by a linear rise over
    // `attack`. Time is negative in the right ear until its delay has passed, which gives silence.
    auto envelope = [&](double t) {
        if (t < 0.0) return 0.0f;
        double sum = 0.4 * std::exp(-t / 1.8);
        for (const Roll& roll : rolls)
            sum += roll.height * std::exp(-std::pow((t - roll.at) / roll.width, 2));
        return float(sum * std::min(1.0, t / attack));
    };

    std::vector<float> channels[2];
    const double delay[2] = { 0.0, 0.03 }; // the right ear hears it a little later: width
    for (int c = 0; c < 2; ++c) {
        std::vector<float>& out = channels[c];
        out.assign(frames, 0.0f);
        Biquad low = Biquad::LowPass(isNear ? 220 : 140), growl = Biquad::BandPass(280, 0.7);
        for (size_t n = 0; n < frames; ++n) {
            double t = double(n) / Synth::kRate - delay[c];
            // Each ear draws its own noise under the same envelope, so they differ in detail but
            // swell together.
            float rumble = noise.Brown();
            // The growl keeps it audible on a phone's small speaker.
            out[n] = (low.Process(rumble) + 0.35f * growl.Process(rumble)) * envelope(t);
        }
        // Levelled before the crack and rips are added, so their gains count against a known
        // rumble.
        Synth::Normalize(out, 0.8f);
        if (!isNear) continue;
        // The crack of a near strike, then the bolt's branches ripping.
        Biquad crack = Biquad::HighPass(300);
        for (size_t n = 0; n < Synth::Frames(0.25); ++n) {
            // The crack reaches the right ear only 9 ms later (0.03 × 0.3), not the rumble's 30
            // ms.
            double t = double(n) / Synth::kRate - delay[c] * 0.3;
            out[n] += 0.9f * crack.Process(noise.White()) * Synth::AttackDecay(t, 0.002, 0.03);
        }
        double rip = 0.03;
        for (int i = 0; i < 12; ++i) {
            Synth::AddBurst(out, rip, noise.Uniform(0.008f, 0.02f), 0.5f * float(std::exp(-rip / 0.25)),
                Biquad::BandPass(noise.Uniform(600, 3000), 0.8), noise);
            // The gaps stretch as the branches go on: the factor grows from 1 to 4.3, while the
            // level above falls with `rip`.
            rip += noise.Uniform(0.01f, 0.06f) * (1.0 + i * 0.3);
        }
    }
    std::vector<float> out = Synth::Interleave(channels[0], channels[1]);
    Synth::FadeOut(out, 0.5, 2);
    // Levelling the interleaved samples together keeps the balance between the ears.
    Synth::Normalize(out, 0.9f);
    return out;
}

// The library makes them the first time a scene asks for them by name.
namespace {
constexpr engine::AudioRecipe kRecipes[] = {
    { "Rain", 2, true, &WeatherSounds::Rain },
    { "Thunder1", 2, false, [] { return WeatherSounds::Thunder(1); } },
    { "Thunder2", 2, false, [] { return WeatherSounds::Thunder(2); } },
};
// The constant exists so that registration runs during static initialisation; its value is not
// needed.
[[maybe_unused]] const bool kRegistered = engine::AudioClips::Register(kRecipes);
} // namespace

} // namespace game
