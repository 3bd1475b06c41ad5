#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"

namespace testing_support {

/// One clip of the sound library and what it must be.
struct LibraryClipCase {
    const char* name;
    int channels;
    float minSeconds, maxSeconds;
    bool loop;
};

/// Root mean square of interleaved samples, `count` of them from `first`, as a share of full scale.
inline double PcmRms(std::span<const int16_t> pcm, size_t first, size_t count)
{
    double sum = 0.0;
    for (size_t i = first; i < first + count && i < pcm.size(); ++i)
        sum += double(pcm[i]) * pcm[i];
    return std::sqrt(sum / double(count)) / 32767.0;
}

/// The clip is in the library, of its length and channels, loud enough without clipping; a loop
/// runs into its start without a click or a gap, a one-shot dies away.
inline void ExpectLibraryClip(const LibraryClipCase& c)
{
    SCOPED_TRACE(c.name);
    engine::AudioClip clip = engine::AudioClips::Get(c.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.name(), c.name);
    EXPECT_EQ(clip.channels(), c.channels);
    EXPECT_EQ(clip.frequency(), 44100);
    EXPECT_GE(clip.length(), c.minSeconds);
    EXPECT_LE(clip.length(), c.maxSeconds);
    EXPECT_EQ(engine::AudioClips::IsLoop(c.name), c.loop);

    std::span<const int16_t> pcm = clip.pcm();
    int peak = 0;
    for (int16_t s : pcm)
        peak = std::max(peak, std::abs(int(s)));
    // Loud enough to hear, with headroom left, never clipped flat.
    EXPECT_GT(peak, 32767 * 0.5);
    EXPECT_LT(peak, 32767 * 0.95);
    EXPECT_GT(PcmRms(pcm, 0, pcm.size()), 0.03);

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
        double atEnd = PcmRms(pcm, pcm.size() - window, window), atStart = PcmRms(pcm, 0, window);
        double acrossSeam = std::sqrt((atEnd * atEnd + atStart * atStart) / 2.0);
        EXPECT_GT(acrossSeam, 0.5 * PcmRms(pcm, 0, pcm.size()));
    } else {
        // One-shots die away to nothing rather than stopping dead.
        const size_t tail = 220 * ch; // 5 ms
        EXPECT_LT(PcmRms(pcm, pcm.size() - tail, tail), 0.01);
    }
}

} // namespace testing_support
