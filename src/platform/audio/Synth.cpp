/*
 * Provides the building blocks of synthesised clips: a table-driven sine, envelopes, and routines
 * that add rings and noise bursts to a buffer, then level, fade or interleave it. AddRing and
 * AddBurst add to what is already there, so sounds can be layered. With `loop` their tails wrap
 * round to the start; without it they are cut at the buffer's ends.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/Biquad.h"
#include "platform/audio/SynthNoise.h"

namespace engine {

namespace {
constexpr size_t kTableSize = 4096;

// The extra last entry lets Sine read `index + 1` from the final step without wrapping. The table
// is built once, on first use.
const std::array<float, kTableSize + 1>& SineTable()
{
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> values {};
        for (size_t i = 0; i <= kTableSize; ++i)
            values[i] = float(std::sin(2.0 * Synth::kPi * double(i) / kTableSize));
        return values;
    }();
    return table;
}
} // namespace

size_t Synth::Frames(double seconds) { return seconds <= 0.0 ? 0 : size_t(std::llround(seconds * kRate)); }

float Synth::Sine(double cycles)
{
    // Taking the floor also handles negative phases: -0.25 becomes 0.75.
    double phase = cycles - std::floor(cycles);
    double position = phase * kTableSize;
    auto index = size_t(position);
    // A tiny negative input can round to a phase of exactly 1; this keeps the `index + 1` read
    // inside the table.
    if (index >= kTableSize) index = kTableSize - 1;
    float fraction = float(position - double(index));
    const auto& table = SineTable();
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

// Each 12 notes double the frequency: 69 gives 440 Hz, 81 gives 880.
double Synth::NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

float Synth::Decay(double t, double tau) { return t < 0.0 ? 0.0f : float(std::exp(-t / tau)); }

float Synth::AttackDecay(double t, double attack, double tau)
{
    if (t < 0.0) return 0.0f;
    // A half cosine from 0 to 1, where the decay takes over. An `attack` of 0 never reaches this
    // division.
    if (t < attack) return float(0.5 - 0.5 * std::cos(kPi * t / attack));
    return float(std::exp(-(t - attack) / tau));
}

float Synth::SoftClip(float x) { return std::tanh(x); }

void Synth::AddWrapped(std::vector<float>& loop, int64_t index, float value)
{
    if (loop.empty()) return;
    auto size = int64_t(loop.size());
    // The remainder keeps the sign of `index`: in a loop of 10, -3 stays -3 and the next line
    // makes it 7.
    index %= size;
    if (index < 0) index += size;
    loop[size_t(index)] += value;
}

void Synth::AddRing(std::vector<float>& out, double start, double hz, double tau, float amp, bool loop)
{
    auto first = int64_t(std::llround(start * kRate));
    // After seven time constants the ring is below a thousandth of its starting level, so the cut
    // goes unnoticed.
    auto length = int64_t(7.0 * tau * kRate) + 1;
    for (int64_t j = 0; j < length; ++j) {
        double t = double(j) / kRate;
        float value = amp * float(std::exp(-t / tau)) * Sine(hz * t);
        if (loop)
            AddWrapped(out, first + j, value);
        else if (first + j >= 0 && first + j < int64_t(out.size()))
            out[size_t(first + j)] += value;
    }
}

// `filter` is a copy, so the caller's own keeps its state, while `noise` is shared with the
// caller.
void Synth::AddBurst(
    std::vector<float>& out, double start, double tau, float amp, Biquad filter, SynthNoise& noise, bool loop)
{
    auto first = int64_t(std::llround(start * kRate));
    // The filter rings on a little after the noise has died away.
    auto length = int64_t((7.0 * tau + 0.01) * kRate);
    for (int64_t j = 0; j < length; ++j) {
        double t = double(j) / kRate;
        float value = amp * filter.Process(noise.White() * float(std::exp(-t / tau)));
        if (loop)
            AddWrapped(out, first + j, value);
        else if (first + j >= 0 && first + j < int64_t(out.size()))
            out[size_t(first + j)] += value;
    }
}

void Synth::Normalize(std::vector<float>& samples, float peak)
{
    float loudest = 0.0f;
    for (float x : samples)
        loudest = std::max(loudest, std::abs(x));
    // Silent or empty buffers stay as they are, which also avoids dividing by almost zero.
    if (loudest <= 1.0e-9f) return;
    float gain = peak / loudest;
    for (float& x : samples)
        x *= gain;
}

void Synth::FadeOut(std::vector<float>& samples, double seconds, int channels)
{
    size_t frames = samples.size() / size_t(channels);
    size_t fade = std::min(Frames(seconds), frames);
    for (size_t i = 0; i < fade; ++i) {
        // Walks back from the last frame; a fade of 3 frames gives gains of about 0.15, 0.5 and
        // 0.85, counted from the end.
        auto gain = float(0.5 - 0.5 * std::cos(kPi * double(i + 1) / double(fade + 1)));
        size_t frame = frames - 1 - i;
        for (int c = 0; c < channels; ++c)
            samples[frame * size_t(channels) + size_t(c)] *= gain;
    }
}

std::vector<float> Synth::Interleave(const std::vector<float>& left, const std::vector<float>& right)
{
    // The longer channel loses its surplus.
    size_t frames = std::min(left.size(), right.size());
    std::vector<float> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}

} // namespace engine
