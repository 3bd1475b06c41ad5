/*
 * Plays sources through a device that renders into memory and judges the samples by loudness,
 * frequency and the balance of left and right. A test sets up a source, plays it and calls Render,
 * which updates the device and then pulls frames, so the mixer's time moves only as frames are
 * asked for. Most measurements skip the first frames, where gains may still be ramping, and many
 * compare two renderings instead of expecting a fixed level. Two tests close the device
 * themselves, one of them to see sounds pass between the mixer and the simulation.
 */
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "support/SceneTestBase.h"

using audio_test::Rms;
using audio_test::ZeroCrossingHz;
using engine::AudioDevice;
using engine::AudioListener;
using engine::AudioSource;
using engine::GameObject;

namespace {

constexpr size_t kSettle = 4096; ///< frames the mixer may spend ramping to new gains
// At 44100 Hz this is about 0.19 s, some 82 periods of the 440 Hz tone.
constexpr size_t kMeasure = 8192; ///< frames measured after that

/// Sound rendered offline through OpenAL Soft's loopback device into memory.
class AudioDeviceTest : public testing_support::SceneTestBase {
protected:
    AudioDeviceTest()
    {
        auto opened = AudioDevice::OpenLoopback();
        if (!opened) ADD_FAILURE() << opened.error();
        device = std::move(*opened);
        // The panning test finds this object by its name to turn the listener.
        GameObject* camera = scene->CreateObject("Camera");
        camera->Add<AudioListener>();
    }
    ~AudioDeviceTest() override
    {
        // The sources go before the device they play on. Left to the language the order would be
        // the reverse, as members of this class are destroyed before those of its base.
        scene.reset();
        device.reset();
    }

    // The scene owns the source, so the pointer is good until its object or the scene is
    // destroyed.
    AudioSource* MakeSource(const engine::AudioClip& clip)
    {
        auto* source = scene->CreateObject("Speaker")->Add<AudioSource>();
        source->SetClip(clip);
        return source;
    }

    std::vector<float> Render(size_t frames)
    {
        // Update comes first so that changes made to the sources since the last call are heard in
        // these frames.
        device->Update();
        return device->Render(int(frames));
    }

    /// RMS of the left channel once gains have settled.
    double SettledRms(AudioSource* source)
    {
        // The source is left playing, so callers stop it before they measure something else.
        source->Play();
        return Rms(Render(kSettle + kMeasure), 0, kSettle, kMeasure);
    }

    audio_test::ListenerDefaults listenerDefaults;
    std::unique_ptr<AudioDevice> device;
};

TEST_F(AudioDeviceTest, VolumeMuteAndMasterVolumeScaleWhatIsHeard)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    source->SetLoop(true);
    const double reference = SettledRms(source);
    // The ratios below divide by this, so a silent reference would make them meaningless.
    ASSERT_GT(reference, 0.05);
    source->Stop();

    struct Case {
        float volume;
        bool mute;
        float master;
        double ratio; ///< of the reference loudness
    };
    const Case cases[] = {
        // volume, mute, master, loudness
        { 1.0f, false, 1.0f, 1.0 },
        { 0.5f, false, 1.0f, 0.5 },
        { 0.25f, false, 1.0f, 0.25 },
        { 1.0f, true, 1.0f, 0.0 },
        { 1.0f, false, 0.5f, 0.5 },
        { 0.5f, false, 0.5f, 0.25 },
        { 1.0f, false, 0.0f, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.mute << " " << c.master);
        source->SetVolume(c.volume);
        source->SetMute(c.mute);
        AudioListener::SetVolume(c.master);
        EXPECT_NEAR(SettledRms(source) / reference, c.ratio, 0.02);
        EXPECT_TRUE(source->isPlaying()) << "muted or not, it plays";
        source->Stop();
    }
}

TEST_F(AudioDeviceTest, PitchScalesTheFrequency)
{
    // Long enough at every pitch: 12288 frames are 0.28 s, which at pitch 2 uses up 0.56 s of the
    // clip.
    AudioSource* source = MakeSource(audio_test::Tone(440, 2.0));
    struct Case {
        float pitch;
        double hz;
    };
    const Case cases[] = {
        // pitch, heard frequency
        { 1.0f, 440 },
        { 2.0f, 880 },
        { 0.5f, 220 },
        { 1.5f, 660 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        source->SetPitch(c.pitch);
        source->Play();
        std::vector<float> out = Render(kSettle + kMeasure);
        EXPECT_NEAR(ZeroCrossingHz(out, 0, kSettle, kMeasure), c.hz, c.hz * 0.01);
        source->Stop();
    }
}

TEST_F(AudioDeviceTest, ANonLoopingClipFallsSilentAndStopsWhileALoopGoesOn)
{
    struct Case {
        bool loop;
        bool soundsLater;
    };
    const Case cases[] = {
        // loop, still heard after three clip lengths
        { false, false },
        { true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        AudioSource* source = MakeSource(audio_test::Tone(440, 0.1));
        source->SetLoop(c.loop);
        source->Play();
        std::vector<float> out = Render(13230); // 0.3 s
        // The usual settling time does not fit here, as the whole clip is 4410 frames and kSettle
        // is 4096. Frames 441 to 2646 are measured instead, well inside the first pass.
        EXPECT_GT(Rms(out, 0, 441, 2205), 0.05); // during the first clip length
        double later = Rms(out, 0, 8820, 4410); // 0.2 s to 0.3 s
        EXPECT_EQ(later > 0.05, c.soundsLater) << later;
        EXPECT_EQ(source->isPlaying(), c.loop);
        device->Update();
        // The object is destroyed and a frame run so that the loudness of the next row comes from
        // its own source alone.
        engine::Scene::Destroy(&source->gameObject());
        RunFrame();
    }
}

TEST_F(AudioDeviceTest, TimeFollowsTheMixer)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    source->SetPitch(2.0f);
    source->Play();
    Render(11025); // a quarter second
    // time() counts seconds of the clip, not of the output: 0.25 s at pitch 2 is 0.5 s.
    EXPECT_NEAR(source->time(), 0.5, 0.03);
    source->SetTime(0.1f);
    EXPECT_NEAR(source->time(), 0.1, 0.03);
}

TEST_F(AudioDeviceTest, PausingAndStoppingSilence)
{
    // The clip does not loop, but the parts where it sounds add up to 40960 frames, about 0.93 s,
    // so it cannot run out before the end.
    AudioSource* source = MakeSource(audio_test::Tone(440, 2.0));
    source->Play();
    Render(kSettle);
    source->Pause();
    EXPECT_LT(Rms(Render(kSettle + kMeasure), 0, kSettle, kMeasure), 1e-4);
    source->UnPause();
    EXPECT_GT(Rms(Render(kSettle + kMeasure), 0, kSettle, kMeasure), 0.05);

    AudioListener::SetPaused(true);
    EXPECT_LT(Rms(Render(kSettle + kMeasure), 0, kSettle, kMeasure), 1e-4);
    // The listener's pause silences the source without changing what isPlaying says.
    EXPECT_TRUE(source->isPlaying());
    AudioListener::SetPaused(false);
    EXPECT_GT(Rms(Render(kSettle + kMeasure), 0, kSettle, kMeasure), 0.05);

    source->Stop();
    EXPECT_LT(Rms(Render(kSettle + kMeasure), 0, kSettle, kMeasure), 1e-4);
}

TEST_F(AudioDeviceTest, PlacedSourcesArePannedAndFadeWithDistance)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 2.0));
    source->SetLoop(true);
    // Fully placed in space; at a blend of 0 the position would make no difference.
    source->SetSpatialBlend(1.0f);
    struct Case {
        glm::vec3 position;
        double leftOverRight; ///< at least (or, below 1, at most)
    };
    const Case cases[] = {
        // position, left / right loudness
        { { 5, 0, 0 }, 0.5 }, // on the right
        { { -5, 0, 0 }, 2.0 }, // on the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.x);
        source->transform().SetPosition(c.position);
        source->Play();
        std::vector<float> out = Render(kSettle + kMeasure);
        // If one side is wholly silent the ratio becomes 0 or infinity, which still passes the
        // bound for its row.
        double ratio = Rms(out, 0, kSettle, kMeasure) / Rms(out, 1, kSettle, kMeasure);
        if (c.leftOverRight < 1.0)
            EXPECT_LT(ratio, c.leftOverRight);
        else
            EXPECT_GT(ratio, c.leftOverRight);
        source->Stop();
    }

    // The listener turns with its object: a source ahead is heard on the right once the
    // listener faces left (yaw -90°).
    source->transform().SetPosition({ 0, 0, 5 });
    scene->Find("Camera")->transform().SetEulerAngles({ 0, -90, 0 });
    source->Play();
    std::vector<float> turned = Render(kSettle + kMeasure);
    EXPECT_LT(Rms(turned, 0, kSettle, kMeasure), 0.5 * Rms(turned, 1, kSettle, kMeasure));
    source->Stop();
    // Turned back so that the sources below are straight ahead again.
    scene->Find("Camera")->transform().SetEulerAngles({ 0, 0, 0 });

    // Ten times as far is a tenth as loud.
    source->SetMinDistance(1.0f);
    // At the minimum distance the gain is full, and beyond it the gain is the minimum divided by
    // the distance, so 10 m gives 1 / 10.
    source->transform().SetPosition({ 0, 0, 1 });
    double near = SettledRms(source);
    source->Stop();
    source->transform().SetPosition({ 0, 0, 10 });
    EXPECT_NEAR(SettledRms(source) / near, 0.1, 0.01);
}

TEST_F(AudioDeviceTest, SoundsMoveBetweenSimulationAndTheMixer)
{
    // Closed before the source exists, so the sound starts in the simulation, where 30 frames of
    // 0.01 s bring it to 0.3 s.
    device.reset();
    AudioSource* source = MakeSource(audio_test::Tone(440, 1.0));
    source->SetLoop(true);
    source->Play();
    RunFrames(30, 0.01f);
    EXPECT_NEAR(source->time(), 0.3, 0.02);

    // A device opening picks the sound up where it is...
    device = std::move(*AudioDevice::OpenLoopback());
    std::vector<float> out = Render(kSettle + kMeasure);
    EXPECT_GT(Rms(out, 0, kSettle, kMeasure), 0.05);
    // The 12288 rendered frames add about 0.28 s to the 0.3 s already simulated.
    EXPECT_NEAR(source->time(), 0.3 + double(kSettle + kMeasure) / audio_test::kRate, 0.03);

    // ...and one closing hands it back, still playing from where the mixer left it.
    float before = source->time();
    device.reset();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), before, 0.01);
    RunFrames(10, 0.01f);
    // The sound is now near 0.68 s. The sum holds only because it stays under the clip's 1 s,
    // where the loop would wrap the time to 0.
    EXPECT_NEAR(source->time(), before + 0.1, 0.02);
}

TEST_F(AudioDeviceTest, OnlyOneDeviceIsOpenAtATime)
{
    EXPECT_EQ(AudioDevice::Current(), device.get());
    EXPECT_TRUE(device->IsLoopback());
    EXPECT_EQ(device->SampleRate(), 44100);
    auto second = AudioDevice::OpenLoopback();
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find("already open"), std::string::npos);
    // The loopback device takes the single place, so a playback device is refused as well.
    EXPECT_FALSE(AudioDevice::OpenPlayback());
    device.reset();
    EXPECT_EQ(AudioDevice::Current(), nullptr);
}

TEST_F(AudioDeviceTest, LibraryClipsPlayThroughTheMixer)
{
    for (const char* name : { "Horn", "Rain" }) {
        SCOPED_TRACE(name);
        AudioSource* source = MakeSource(engine::AudioClips::Get(name));
        source->SetLoop(true);
        EXPECT_GT(SettledRms(source), 0.02);
        // A clip has buffer 0 while no device is open, so a number here shows that playing gave it
        // one.
        EXPECT_NE(source->clip().BufferId(), 0u);
        source->Stop();
    }
}

TEST_F(AudioDeviceTest, OneShotsMixOverTheClip)
{
    AudioSource* source = MakeSource(audio_test::Tone(440, 2.0));
    // The source's own clip is not started, so the first measurement hears the one-shot alone.
    source->PlayOneShot(audio_test::Tone(440, 2.0), 0.5f);
    std::vector<float> out = Render(kSettle + kMeasure);
    double shot = Rms(out, 0, kSettle, kMeasure);
    source->Stop();
    // Lets the stopped shot fade out, or its tail could add to the loudness of the clip measured
    // next.
    Render(kSettle);
    source->Play();
    double clip = Rms(Render(kSettle + kMeasure), 0, kSettle, kMeasure);
    // Both are the same tone, so the ratio is the one-shot's own volume of 0.5.
    EXPECT_NEAR(shot / clip, 0.5, 0.02);
}

} // namespace
