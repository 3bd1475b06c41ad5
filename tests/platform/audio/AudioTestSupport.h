#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"

namespace audio_test {

constexpr int kRate = 44100;

/// A mono sine of `hz` at amplitude 0.5.
inline engine::AudioClip Tone(double hz, double seconds, std::string name = "Tone")
{
    std::vector<float> samples(size_t(std::lround(seconds * kRate)));
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = float(0.5 * std::sin(2.0 * 3.14159265358979 * hz * double(n) / kRate));
    return engine::AudioClip::FromSamples(std::move(name), samples, 1, kRate);
}

/// Master volume and global pause back to normal around each test: they are process-wide.
struct ListenerDefaults {
    ListenerDefaults() { Reset(); }
    ~ListenerDefaults() { Reset(); }
    static void Reset()
    {
        engine::AudioListener::SetPaused(false);
        engine::AudioListener::SetVolume(1.0f);
    }
};

/// Root mean square of one channel of interleaved stereo, over `frames` frames from `first`.
inline double Rms(const std::vector<float>& stereo, int channel, size_t first, size_t frames)
{
    double sum = 0.0;
    for (size_t i = first; i < first + frames; ++i)
        sum += double(stereo[2 * i + size_t(channel)]) * stereo[2 * i + size_t(channel)];
    return std::sqrt(sum / double(frames));
}

/// The frequency of a steady tone from its rising zero crossings (no FFT needed).
inline double ZeroCrossingHz(const std::vector<float>& stereo, int channel, size_t first, size_t frames)
{
    double firstCrossing = -1.0, lastCrossing = -1.0;
    int crossings = 0;
    for (size_t i = first + 1; i < first + frames; ++i) {
        float before = stereo[2 * (i - 1) + size_t(channel)], now = stereo[2 * i + size_t(channel)];
        if (before < 0.0f && now >= 0.0f) {
            // Interpolated to a fraction of a sample, so the estimate is good to a fraction of a hertz.
            double at = double(i - 1) + double(-before / (now - before));
            if (firstCrossing < 0.0) firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return double(crossings - 1) * kRate / (lastCrossing - firstCrossing);
}

} // namespace audio_test
