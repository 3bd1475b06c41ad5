/*
 * Checks the clip library: which names it lists and in what order, the length and loop flag of the
 * truck's sounds, and what becomes of duplicate and unknown names. The last test goes to the
 * samples themselves and measures how often the engine loop fires.
 */
#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "support/LibraryClipChecks.h"

using engine::AudioClip;
using engine::AudioClips;

namespace {

TEST(AudioClips, TheLibraryHasTheTrucksOwnSounds)
{
    // The order of the rows matters, since their names are compared with the front of the
    // library's list.
    const testing_support::LibraryClipCase cases[] = {
        // name, channels, length range (s), loop
        { "EngineLoop", 1, 1.0f, 4.0f, true },
        { "EngineStart", 1, 1.8f, 3.5f, false },
        { "EngineStop", 1, 0.8f, 2.5f, false },
        { "Horn", 1, 0.5f, 3.0f, true },
        { "AirBrakeRelease1", 1, 0.4f, 2.0f, false },
        { "AirBrakeRelease2", 1, 0.4f, 2.0f, false },
        { "BrakeRelease", 1, 0.2f, 1.0f, false },
        { "Retarder", 1, 1.0f, 4.0f, true },
        { "GearShift", 1, 0.2f, 1.0f, false },
    };
    std::vector<std::string> names;
    for (const auto& c : cases)
        names.emplace_back(c.name);
    std::vector<std::string> library = AudioClips::LibraryNames();
    // Guards the iterator arithmetic below, which steps names.size() entries into the list.
    ASSERT_GE(library.size(), names.size());
    EXPECT_EQ(std::vector<std::string>(library.begin(), library.begin() + std::ptrdiff_t(names.size())), names)
        << "the engine's own come first, in their order";
    EXPECT_TRUE(std::is_sorted(library.begin() + std::ptrdiff_t(names.size()), library.end()))
        << "then the registered ones by name";

    for (const auto& c : cases)
        testing_support::ExpectLibraryClip(c);
}

TEST(AudioClips, ARecipeUnderANameTheLibraryHasIsRefusedAndTheFirstKept)
{
    // Short, silent and not looping, so a twin that replaced the horn would show in its loop flag
    // and its length.
    const engine::AudioRecipe twins[] = {
        { "Horn", 1, false, [] { return std::vector<float>(100, 0.0f); } },
        { "EngineStop", 1, false, [] { return std::vector<float>(100, 0.0f); } },
    };
    engine::LogCapture capture;
    EXPECT_FALSE(AudioClips::Register(twins));
    EXPECT_EQ(capture.Count("audio: Horn: two sound recipes"), 1u);
    EXPECT_EQ(capture.Count("audio: EngineStop: two sound recipes"), 1u);
    EXPECT_TRUE(AudioClips::IsLoop("Horn")) << "the engine's horn is kept";
    EXPECT_GT(AudioClips::Get("Horn").length(), 0.5f);
    std::vector<std::string> library = AudioClips::LibraryNames();
    EXPECT_EQ(std::count(library.begin(), library.end(), "Horn"), 1);
}

TEST(AudioClips, ClipsAreMadeOnceAndShared)
{
    AudioClip first = AudioClips::Get("GearShift");
    EXPECT_EQ(AudioClips::Get("GearShift"), first);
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
    // The span does not own the samples, so the clip has to stay in scope while it is read.
    std::span<const int16_t> pcm = clip.pcm();
    // The firing period stands out in the autocorrelation of the loudness.
    std::vector<double> loudness(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        loudness[i] = std::abs(double(pcm[i]));
    size_t best = 0;
    // Products of loudness are never negative, so the first lag always beats -1 and best cannot
    // stay 0 for the division at the end.
    double bestScore = -1.0;
    // At 44100 Hz a rate of 36 Hz is a lag of 1225 samples. The range stops short of 2450, twice
    // that period, which would match about as well.
    for (size_t lag = 441; lag <= 2205; ++lag) { // 100 Hz down to 20 Hz
        double score = 0.0;
        // Looking at every fourth sample quarters the work, while the lag itself keeps its step of
        // one sample.
        for (size_t i = 0; i + lag < loudness.size(); i += 4)
            score += loudness[i] * loudness[i + lag];
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    // Allows 35 to 37 Hz, which is a best lag of 1192 to 1260 samples.
    EXPECT_NEAR(44100.0 / double(best), 36.0, 1.0);
}

} // namespace
