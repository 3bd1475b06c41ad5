/*
 * Checks AudioClip as a value with no sound device open: how float samples become 16-bit ones,
 * what an empty clip answers, and how copies and names lead to shared samples. Equality asks
 * whether two handles share one clip, not whether their contents match. A clip made in code can be
 * found by its name only while it lives, so the tests that look one up hold it in a local variable
 * until they are done.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioClips.h"

using engine::AudioClip;

namespace {

TEST(AudioClip, HoldsSamplesAsSixteenBitFrames)
{
    // Eight values make 8 frames in mono and 4 in stereo, which at 8000 Hz last 8 / 8000 = 0.001 s
    // and 4 / 8000 = 0.0005 s.
    const float samples[] = { 0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -3.0f, std::nanf("") };
    struct Case {
        int channels;
        int64_t frames;
        float seconds;
    };
    const Case cases[] = {
        // channels, frames, seconds at 8 kHz
        { 1, 8, 0.001f },
        { 2, 4, 0.0005f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        AudioClip clip = AudioClip::FromSamples("Test", samples, c.channels, 8000);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip.name(), "Test");
        EXPECT_EQ(clip.channels(), c.channels);
        EXPECT_EQ(clip.frequency(), 8000);
        EXPECT_EQ(clip.samples(), c.frames);
        EXPECT_FLOAT_EQ(clip.length(), c.seconds);
        // Loud samples are clipped, not wrapped round; a NaN is silence.
        const int16_t expected[] = { 0, 16384, -16384, 32767, -32767, 32767, -32767, 0 };
        // The size counts samples over all channels, so it is 8 in both rows. ASSERT keeps the
        // loop from reading past a shorter span. Its tolerance of 1 allows for rounding: 0.5 *
        // 32767 is 16383.5.
        ASSERT_EQ(clip.pcm().size(), 8u);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(clip.pcm()[i], expected[i], 1) << i;
    }
}

TEST(AudioClip, AnEmptyClipHasNothing)
{
    AudioClip clip;
    EXPECT_FALSE(clip);
    EXPECT_EQ(clip.name(), "");
    EXPECT_EQ(clip.samples(), 0);
    EXPECT_EQ(clip.length(), 0.0f);
    EXPECT_TRUE(clip.pcm().empty());
    EXPECT_EQ(clip.BufferId(), 0u) << "no device is open";
}

TEST(AudioClip, CopiesShareTheSamples)
{
    const float samples[] = { 0.1f, 0.2f };
    AudioClip clip = AudioClip::FromSamples("Shared", samples, 1, 8000);
    AudioClip copy = clip;
    EXPECT_EQ(copy, clip);
    EXPECT_EQ(copy.pcm().data(), clip.pcm().data());
    // The same name and values still make another clip.
    EXPECT_NE(AudioClip::FromSamples("Shared", samples, 1, 8000), clip);
}

TEST(AudioClip, DocumentsNameClips)
{
    const float samples[] = { 0.1f, 0.2f };
    // Has to stay in scope through the table, whose first row finds this clip by its name.
    AudioClip made = AudioClip::FromSamples("MadeInCode", samples, 1, 8000);

    nlohmann::json out;
    made.ToJson(out);
    EXPECT_EQ(out, "MadeInCode");
    // The value still holds the name from above, so null shows that an empty clip overwrites it.
    AudioClip().ToJson(out);
    EXPECT_TRUE(out.is_null());

    struct Case {
        const char* json;
        bool accepted;
        const char* name; ///< of the clip afterwards; the previous one when refused
    };
    const Case cases[] = {
        // document value, accepted, clip afterwards
        { R"("MadeInCode")", true, "MadeInCode" },
        { R"("LeverClick")", true, "LeverClick" }, // from the library
        { "null", true, "" },
        { R"("NoSuchClip")", false, "Before" },
        { "3", false, "Before" },
        { R"(["Horn"])", false, "Before" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A refused value must leave this clip in place, while null is accepted and empties it.
        AudioClip clip = AudioClip::FromSamples("Before", samples, 1, 8000);
        EXPECT_EQ(clip.FromJson(nlohmann::json::parse(c.json)), c.accepted);
        EXPECT_EQ(clip.name(), c.name);
    }
}

TEST(AudioClip, OnlyLiveClipsAreFoundByName)
{
    const float samples[] = { 0.1f };
    {
        AudioClip made = AudioClip::FromSamples("ShortLived", samples, 1, 8000);
        EXPECT_EQ(AudioClip::FindLive("ShortLived"), made);
        EXPECT_EQ(engine::AudioClips::Get("ShortLived"), made);
    }
    // The only handle ended with the block, so being findable by name does not keep a clip alive.
    EXPECT_FALSE(AudioClip::FindLive("ShortLived"));
    EXPECT_FALSE(engine::AudioClips::Get("ShortLived"));
}

} // namespace
