/*
 * Checks AudioSource and AudioListener with no device open, where a sound moves on with the
 * scene's frames and its loudness is read as a number from EffectiveGain. A typical test makes a
 * source, plays it, lets time pass with Run and compares time() and isPlaying() with what pitch,
 * loop and pauses should give. Frames last a fixed 0.01 s, so the speed of the machine does not
 * matter. The listener's volume and pause are static and act on the sources together. The later
 * tests turn to distance, the choice of listener, and sources loaded from a document or cloned.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneBuilder.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::GameObject;

namespace {

/// Sources without a device, as in a headless run: everything is simulated on the frame clock.
class AudioSourceTest : public testing_support::SceneTestBase {
protected:
    // An open device would take the sounds over and move them by rendered frames, so the times
    // expected after Run would not hold.
    AudioSourceTest() { EXPECT_EQ(engine::AudioDevice::Current(), nullptr); }

    // The component is added before it has a clip, so a test starts the sound itself with Play.
    // The name matters to the test that looks for it in the log.
    AudioSource* MakeSource(const AudioClip& clip, const std::string& name = "Speaker")
    {
        GameObject* object = scene->CreateObject(name);
        auto* source = object->Add<AudioSource>();
        source->SetClip(clip);
        return source;
    }

    /// Frames of 1/100 s until `seconds` have passed.
    void Run(double seconds) { RunFrames(int(std::lround(seconds * 100)), 0.01f); }

    audio_test::ListenerDefaults listenerDefaults;
};

TEST_F(AudioSourceTest, ANonLoopingClipEndsAfterItsLengthAtItsPitch)
{
    struct Case {
        float pitch;
        double endsAfter; ///< seconds of real time for a 1 s clip
    };
    const Case cases[] = {
        // pitch, ends after
        { 1.0f, 1.0 },
        { 2.0f, 0.5 },
        { 0.5f, 2.0 },
        { 3.0f, 1.0 / 3.0 },
    };
    // At pitch 2 the sound is checked after 0.45 s, at 0.9 s of the clip, and again after 0.55 s,
    // when it has ended. At pitch 3 the first wait of 0.2833 s is rounded to 28 frames, which
    // gives 0.84 instead of 0.85 and is why the time has a tolerance.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
        source->SetPitch(c.pitch);
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        Run(c.endsAfter - 0.05);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->time(), (c.endsAfter - 0.05) * c.pitch, 0.02);
        Run(0.1);
        EXPECT_FALSE(source->isPlaying());
        // A sound that ends by itself goes back to 0, as after Stop, and does not stay at its
        // length.
        EXPECT_EQ(source->time(), 0.0f);
        engine::Scene::Destroy(&source->gameObject());
        RunFrame();
    }
}

TEST_F(AudioSourceTest, PitchChangesCountFromWhenTheyAreMade)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    source->Play();
    Run(0.4);
    source->SetPitch(2.0f);
    Run(0.2);
    // 0.4 s at pitch 1 and 0.2 s at pitch 2 make 0.8 s of the clip. Applying the new pitch to the
    // whole 0.6 s would give 1.2 s, past the end. The 0.2 s left take 0.1 s, so the next 0.15 s
    // finish it.
    EXPECT_NEAR(source->time(), 0.4 + 0.4, 0.02);
    Run(0.15);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipPlaysOnAndWrapsItsTime)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 0.5));
    source->SetLoop(true);
    source->Play();
    Run(1.7);
    EXPECT_TRUE(source->isPlaying());
    // 1.7 s is three passes of 0.5 s and 0.2 s of the fourth.
    EXPECT_NEAR(source->time(), 0.2, 0.02);
    // Clearing the loop does not cut the sound off: the pass under way has 0.3 s left, and 0.35 s
    // see it end.
    source->SetLoop(false);
    Run(0.35);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, MutedSourcesPlayOnSilently)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    source->SetVolume(0.6f);
    source->Play();
    EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.6f);
    source->SetMute(true);
    Run(0.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 0.02);
    // Muting brings the gain to 0 but leaves the volume alone, so 0.6 is back once the mute is
    // lifted.
    EXPECT_EQ(source->EffectiveGain(), 0.0f);
    source->SetMute(false);
    EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.6f);
}

TEST_F(AudioSourceTest, PauseHoldsTheTimeAndPlayOrUnPauseGoesOn)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    source->Play();
    Run(0.3);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Twice the clip's length, so a pause that let time run on would have ended the sound.
    Run(2.0);
    EXPECT_NEAR(source->time(), 0.3, 0.02);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Run(0.2);
    source->Pause();
    source->Play(); // goes on, does not restart
    EXPECT_NEAR(source->time(), 0.5, 0.02);
    source->Play(); // while playing: from the start
    EXPECT_EQ(source->time(), 0.0f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, TheListenersPauseHoldsEverySourceButKeepsThemPlaying)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    source->Play();
    Run(0.2);
    AudioListener::SetPaused(true);
    Run(3.0);
    // Unlike the source's own Pause, the listener's leaves isPlaying true. The 3 s spent paused do
    // not count, so the sound goes on from 0.2 s to 0.5 s.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2, 0.02);
    AudioListener::SetPaused(false);
    Run(0.3);
    EXPECT_NEAR(source->time(), 0.5, 0.02);
}

TEST_F(AudioSourceTest, DeactivationStopsAndActivationPlaysOnAwake)
{
    struct Case {
        bool playOnAwake;
        bool playsAgain;
    };
    const Case cases[] = {
        // play on awake, plays after reactivation
        { true, true },
        { false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playOnAwake);
        AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
        source->SetPlayOnAwake(c.playOnAwake);
        source->SetLoop(true);
        // Played by hand in both rows, so the second shows that having been playing does not bring
        // a source back: only play on awake does.
        source->Play();
        Run(0.3);
        source->gameObject().SetActive(false);
        EXPECT_FALSE(source->isPlaying());
        // Deactivation works like Stop and not like Pause, so the place in the clip is lost and a
        // restart begins at 0.
        EXPECT_EQ(source->time(), 0.0f);
        source->gameObject().SetActive(true);
        EXPECT_EQ(source->isPlaying(), c.playsAgain);
        EXPECT_EQ(source->time(), 0.0f);
        source->SetEnabled(false); // a disabled component stops the same way
        EXPECT_FALSE(source->isPlaying());
        engine::Scene::Destroy(&source->gameObject());
        RunFrame();
    }
}

TEST_F(AudioSourceTest, PlayingAnInactiveSourceDoesNothingAndSaysSo)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0), "Sounds");
    source->gameObject().SetActive(false);
    // Opened after the setup so that it holds only what the two refused calls log, one line each
    // with the object's name.
    engine::LogCapture capture;
    source->Play();
    source->PlayOneShot(audio_test::Tone(880, 0.2));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(capture.Count("audio: "), 2u);
    EXPECT_EQ(capture.Count("'Sounds'"), 2u);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipWithoutReplacingIt)
{
    AudioClip clip = audio_test::Tone(440, 1.0, "Clip");
    AudioSource* source = MakeSource(clip);
    source->PlayOneShot(audio_test::Tone(880, 0.3, "Shot"), 0.5f);
    // isPlaying counts one-shots too, while time() follows the source's clip alone.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), clip);
    EXPECT_EQ(source->time(), 0.0f); // the clip itself is not playing
    Run(0.35);
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot(audio_test::Tone(880, 0.3, "Shot"));
    // Stop ends one-shots as well as the clip.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    // Many at once: the oldest give way, none is lost track of.
    for (int i = 0; i < 20; ++i)
        source->PlayOneShot(audio_test::Tone(880, 0.3, "Shot"));
    EXPECT_TRUE(source->isPlaying());
    // The twenty shots start together and last 0.3 s, so 0.35 s are enough for all that remain.
    // One left behind unfinished would keep isPlaying true.
    Run(0.35);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AnotherClipStopsWhatIsPlaying)
{
    AudioClip first = audio_test::Tone(440, 1.0, "First");
    AudioSource* source = MakeSource(first);
    source->Play();
    Run(0.2);
    source->SetClip(first); // the same clip changes nothing
    EXPECT_TRUE(source->isPlaying());
    source->SetClip(audio_test::Tone(440, 1.0, "Second"));
    // A new clip does not start by itself, even when the old one was playing; it takes another
    // Play.
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, AnEmptyClipPlaysNothing)
{
    AudioSource* source = MakeSource(AudioClip {});
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // An empty clip is ignored on both ways of playing, so the source never counts as playing with
    // nothing to finish.
    source->PlayOneShot(AudioClip {});
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SettingsAreKeptInRange)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    source->SetVolume(4.0f);
    source->SetPitch(-1.0f);
    source->SetSpatialBlend(7.0f);
    source->SetMinDistance(10.0f);
    // The maximum is raised to the minimum set just before it, so the range cannot turn inside
    // out: 2 becomes 10. The other values go to the nearest end, volume 4 to 1, pitch -1 to 0 and
    // blend 7 to 1.
    source->SetMaxDistance(2.0f);
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(source->pitch(), 0.0f);
    EXPECT_EQ(source->spatialBlend(), 1.0f);
    EXPECT_EQ(source->maxDistance(), 10.0f);
    // NaN needs care of its own, since every ordered comparison with it is false and a plain clamp
    // would let it through.
    source->SetVolume(std::nanf(""));
    EXPECT_EQ(source->volume(), 0.0f);
    // At pitch 0 a sound stands still instead of dividing by zero somewhere.
    source->Play();
    // The pitch is still 0 from above. After twice the clip's length the sound has neither moved
    // nor ended.
    Run(2.0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, PlacedSourcesFallOffWithDistanceFromTheListener)
{
    GameObject* ears = scene->CreateObject("Camera");
    // Away from the origin, so that distances must be taken from the listener: a source at (100,
    // 0, 20) is 20 m from it but about 102 m from the origin.
    ears->transform().SetPosition({ 100, 0, 0 });
    ears->Add<AudioListener>();
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    source->SetMinDistance(2.0f);
    source->SetMaxDistance(50.0f);
    struct Case {
        float distance; ///< metres ahead of the listener
        float blend;
        float gain;
    };
    const Case cases[] = {
        // distance, spatial blend, gain
        { 20, 0.0f, 1.0f }, // plain sources ignore distance
        { 1, 1.0f, 1.0f }, // within the near range: full volume
        { 20, 1.0f, 0.1f }, // inverse distance: 2 / 20
        { 20, 0.5f, 0.55f }, // half way between the two
        { 200, 1.0f, 0.04f }, // past the far range it gets no quieter: 2 / 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        source->transform().SetPosition({ 100, 0, c.distance });
        source->SetSpatialBlend(c.blend);
        // The gain follows from the settings and positions alone, so nothing has to be playing.
        EXPECT_NEAR(source->EffectiveGain(), c.gain, 1e-4f);
    }
    // Without a listener, sources are heard from the origin.
    ears->SetActive(false);
    EXPECT_EQ(AudioListener::Current(), nullptr);
    source->transform().SetPosition({ 0, 0, 4 });
    source->SetSpatialBlend(1.0f);
    // The minimum distance of 2 still holds, so a source 4 m from the origin gets 2 / 4.
    EXPECT_NEAR(source->EffectiveGain(), 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, TheLastActivatedListenerIsTheOneInUse)
{
    auto* first = scene->CreateObject("First")->Add<AudioListener>();
    auto* second = scene->CreateObject("Second")->Add<AudioListener>();
    EXPECT_EQ(AudioListener::Current(), second);
    second->gameObject().SetActive(false);
    // The earlier listener comes back into use, so activating the second must not have made the
    // engine forget the first.
    EXPECT_EQ(AudioListener::Current(), first);
    engine::Scene::Destroy(&first->gameObject());
    RunFrame();
    // The second listener still exists but is inactive, so it is not taken up again.
    EXPECT_EQ(AudioListener::Current(), nullptr);
}

TEST_F(AudioSourceTest, MasterVolumeIsKeptInRange)
{
    AudioListener::SetVolume(0.3f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.3f);
    // Values out of range are pulled to the nearest end, 2 to 1 and -1 to 0. If they were ignored,
    // 0.3 would still be there.
    AudioListener::SetVolume(2.0f);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    AudioListener::SetVolume(-1.0f);
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
}

TEST_F(AudioSourceTest, ScenesNameLibraryClipsAndCopiesKeepTheSettingsButNotThePlaying)
{
    // Opened before the document is built, because the line about the unknown clip is logged while
    // it loads.
    engine::LogCapture capture;
    // Horn sets each value the test reads later and turns play on awake off. Blinker gives only a
    // clip and so shows the defaults. Typo names a clip the library does not have: its source is
    // still made, with an empty clip, and the rest of the document loads.
    testing_support::BuildDocument(*scene, R"([
      {"name": "Truck", "children": [{"name": "Sounds", "children": [
        {"name": "Horn", "components": [{"type": "AudioSource", "clip": "Horn", "loop": true, "volume": 0.8,
                                         "pitch": 1.1, "playOnAwake": false, "spatialBlend": 1,
                                         "minDistance": 3, "maxDistance": 80}]},
        {"name": "Blinker", "components": [{"type": "AudioSource", "clip": "BlinkerTick"}]},
        {"name": "Typo", "components": [{"type": "AudioSource", "clip": "Hron"}]}]}]}
    ])");
    // One line for the unknown clip, naming where it is.
    EXPECT_EQ(capture.Count("scene: "), 1u);
    EXPECT_EQ(capture.Count("Truck/Sounds/Typo"), 1u);

    GameObject* truck = scene->Find("Truck");
    ASSERT_NE(truck, nullptr);
    auto* horn = truck->Find("Sounds/Horn")->Get<AudioSource>();
    // Equality means the same clip, so the document's name led to the library's shared one and not
    // to a second copy.
    EXPECT_EQ(horn->clip(), engine::AudioClips::Get("Horn"));
    EXPECT_TRUE(horn->loop());
    EXPECT_FLOAT_EQ(horn->volume(), 0.8f);
    EXPECT_FLOAT_EQ(horn->pitch(), 1.1f);
    EXPECT_FALSE(horn->isPlaying());
    auto* blinker = truck->Find("Sounds/Blinker")->Get<AudioSource>();
    EXPECT_TRUE(blinker->isPlaying()); // played on awake
    EXPECT_FALSE(truck->Find("Sounds/Typo")->Get<AudioSource>()->clip());

    // Started so that the original is playing when it is cloned. The copy must stay silent all the
    // same, since its play on awake is off.
    horn->Play();
    GameObject* copy = scene->Clone(*truck);
    auto* copiedHorn = copy->Find("Sounds/Horn")->Get<AudioSource>();
    EXPECT_EQ(copiedHorn->clip(), horn->clip());
    EXPECT_FLOAT_EQ(copiedHorn->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(copiedHorn->minDistance(), 3.0f);
    EXPECT_FLOAT_EQ(copiedHorn->maxDistance(), 80.0f);
    EXPECT_FALSE(copiedHorn->isPlaying());
    // This copy plays because it was woken with play on awake set, not because the original was
    // playing.
    EXPECT_TRUE(copy->Find("Sounds/Blinker")->Get<AudioSource>()->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceIsClean)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    // The clip and a one-shot are both under way, so destroying the source has to let go of both.
    source->PlayOneShot(audio_test::Tone(880, 1.0));
    source->Play();
    engine::Scene::Destroy(&source->gameObject());
    RunFrame();
    // These static calls name no source, so a pointer to the destroyed one still held by the audio
    // code could be used here. Nothing is expected of them in numbers: the test passes by reaching
    // its end.
    AudioSource::SyncAll();
    AudioListener::SetPaused(true);
}

} // namespace
