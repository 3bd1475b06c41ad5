#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>

using engine::AudioClip;
using engine::AudioClips;

namespace {

double Rms(std::span<const int16_t> pcm, size_t first, size_t count)
{
    double sum = 0.0;
    for (size_t i = first; i < first + count && i < pcm.size(); ++i)
        sum += double(pcm[i]) * pcm[i];
    return std::sqrt(sum / double(count)) / 32767.0;
}

TEST(AudioClips, TheLibraryHasEverySoundTheGameNeeds)
{
    struct Case {
        const char* name;
        int channels;
        float minSeconds, maxSeconds;
        bool loop;
    };
    const Case cases[] = {
        // name, channels, length range (s), loop
        { "EngineLoop", 1, 1.0f, 4.0f, true },
        { "EngineStart", 1, 1.8f, 3.5f, false },
        { "EngineStop", 1, 0.8f, 2.5f, false },
        { "Horn", 1, 0.5f, 3.0f, true },
        { "AirBrakeRelease1", 1, 0.4f, 2.0f, false },
        { "AirBrakeRelease2", 1, 0.4f, 2.0f, false },
        { "BrakeRelease", 1, 0.2f, 1.0f, false },
        { "Retarder", 1, 1.0f, 4.0f, true },
        { "BlinkerTick", 1, 0.02f, 0.3f, false },
        { "LeverClick", 1, 0.02f, 0.3f, false },
        { "GearShift", 1, 0.2f, 1.0f, false },
        { "ReverseBeeper", 1, 0.5f, 2.0f, true },
        { "Wiper", 1, 0.8f, 2.0f, true },
        { "Rain", 2, 2.0f, 8.0f, true },
        { "Thunder1", 2, 3.0f, 10.0f, false },
        { "Thunder2", 2, 3.0f, 10.0f, false },
        { "MenuMusic", 2, 8.0f, 40.0f, true },
    };
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.emplace_back(c.name);
    EXPECT_EQ(AudioClips::LibraryNames(), names);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClip clip = AudioClips::Get(c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip.name(), c.name);
        EXPECT_EQ(clip.channels(), c.channels);
        EXPECT_EQ(clip.frequency(), 44100);
        EXPECT_GE(clip.length(), c.minSeconds);
        EXPECT_LE(clip.length(), c.maxSeconds);
        EXPECT_EQ(AudioClips::IsLoop(c.name), c.loop);

        std::span<const int16_t> pcm = clip.pcm();
        int peak = 0;
        for (int16_t s : pcm)
            peak = std::max(peak, std::abs(int(s)));
        // Loud enough to hear, with headroom left, never clipped flat.
        EXPECT_GT(peak, 32767 * 0.5);
        EXPECT_LT(peak, 32767 * 0.95);
        EXPECT_GT(Rms(pcm, 0, pcm.size()), 0.03);

        const size_t frames = size_t(clip.samples());
        const size_t ch = size_t(c.channels);
        if (c.loop) {
            // No click at the seam: the jump from the last sample to the first is no larger
            // than the largest step inside the clip (the seam may fall on the steepest slope)...
            for (size_t k = 0; k < ch; ++k) {
                int largestStep = 0;
                for (size_t i = 1; i < frames; ++i)
                    largestStep = std::max(largestStep, std::abs(pcm[i * ch + k] - pcm[(i - 1) * ch + k]));
                EXPECT_LE(std::abs(pcm[k] - pcm[(frames - 1) * ch + k]), largestStep * 1.05) << "channel " << k;
            }
            // ...and no fade or gap around it: 50 ms either side are as loud as the clip at large.
            const size_t window = 2205 * ch;
            double atEnd = Rms(pcm, pcm.size() - window, window), atStart = Rms(pcm, 0, window);
            double acrossSeam = std::sqrt((atEnd * atEnd + atStart * atStart) / 2.0);
            EXPECT_GT(acrossSeam, 0.5 * Rms(pcm, 0, pcm.size()));
        } else {
            // One-shots die away to nothing rather than stopping dead.
            const size_t tail = 220 * ch; // 5 ms
            EXPECT_LT(Rms(pcm, pcm.size() - tail, tail), 0.01);
        }
    }
}

TEST(AudioClips, ClipsAreMadeOnceAndShared)
{
    AudioClip first = AudioClips::Get("LeverClick");
    EXPECT_EQ(AudioClips::Get("LeverClick"), first);
}

TEST(AudioClips, UnknownNamesGiveAnEmptyClip)
{
    EXPECT_FALSE(AudioClips::Get("Hron"));
    EXPECT_FALSE(AudioClips::Get(""));
    EXPECT_FALSE(AudioClips::IsLoop("Hron"));
}

TEST(AudioClips, TheEngineLoopFiresAtIdleRate)
{
    // Pitch follows rpm as rpm / 720: at pitch 1 the six cylinders fire 36 times a second.
    AudioClip clip = AudioClips::Get("EngineLoop");
    std::span<const int16_t> pcm = clip.pcm();
    // The firing period stands out in the autocorrelation of the loudness.
    std::vector<double> loudness(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        loudness[i] = std::abs(double(pcm[i]));
    size_t best = 0;
    double bestScore = -1.0;
    for (size_t lag = 441; lag <= 2205; ++lag) { // 100 Hz down to 20 Hz
        double score = 0.0;
        for (size_t i = 0; i + lag < loudness.size(); i += 4)
            score += loudness[i] * loudness[i + lag];
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    EXPECT_NEAR(44100.0 / double(best), 36.0, 1.0);
}

} // namespace
