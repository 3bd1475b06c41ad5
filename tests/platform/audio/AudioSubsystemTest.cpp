/*
 * Checks that sound output is optional: a headless run gets no subsystem at all, and a machine
 * without a sound card still starts and renders. Start makes the opened device available through
 * AudioDevice::Current(), and Shutdown clears it again. The last test runs a whole application
 * from a scene written to a temporary folder, to show that sources keep their playing state with
 * no device behind them.
 */
#include "platform/audio/AudioSubsystem.h"

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/SceneManager.h"
#include "support/TempDir.h"

using engine::AppOptions;
using engine::AudioDevice;
using engine::AudioSource;
using engine::AudioSubsystem;

namespace {

TEST(AudioSubsystem, HeadlessRunsHaveNone)
{
    AppOptions options;
    options.headless = true;
    EXPECT_EQ(AudioSubsystem::Create(options), nullptr);
    options.headless = false;
    EXPECT_NE(AudioSubsystem::Create(options), nullptr);
}

TEST(AudioSubsystem, OpensTheSoundCardOrGoesOnSilentlyWithOneLine)
{
    AppOptions options;
    AudioSubsystem subsystem;
    // Made before Start, so that the line logged there is captured.
    engine::LogCapture capture;
    ASSERT_TRUE(subsystem.Start(options)) << "a missing sound card never stops the game";
    if (subsystem.Device()) {
        EXPECT_EQ(AudioDevice::Current(), subsystem.Device());
        EXPECT_FALSE(subsystem.Device()->IsLoopback());
    } else {
        // This machine has no sound card.
        EXPECT_EQ(AudioDevice::Current(), nullptr);
        EXPECT_EQ(capture.Count("audio: "), 1u);
    }
    // Called with or without a device, so rendering must cope with a null Device().
    subsystem.Render();
    subsystem.Shutdown();
    EXPECT_EQ(AudioDevice::Current(), nullptr);
}

TEST(AudioSubsystem, AHeadlessGameOpensNoDeviceAndItsSourcesStillRun)
{
    testing_support::TempDir folder;
    folder.Write("assets/scenes/AudioCheck.json", R"({"objects": [
      {"name": "Truck", "children": [{"name": "Sounds", "children": [
        {"name": "Engine", "components": [{"type": "AudioSource", "clip": "EngineLoop", "loop": true}]},
        {"name": "Stick", "components": [{"type": "AudioSource", "clip": "LeverClick"}]}]}]},
      {"name": "Camera", "components": [{"type": "AudioListener"}]}
    ]})");
    AppOptions options;
    options.assetDir = folder / "assets";
    options.headless = true;
    options.dt = 0.02f;
    // Well above the 50 steps taken below, so the test stays inside the run.
    options.frames = 1000;
    options.scene = "AudioCheck";
    options.dataDir = folder / "data";
    {
        engine::Application app(options);
        ASSERT_TRUE(app.Start());
        EXPECT_EQ(AudioDevice::Current(), nullptr);
        auto* engineSound = engine::SceneManager::Find("Truck/Sounds/Engine")->Get<AudioSource>();
        auto* stick = engine::SceneManager::Find("Truck/Sounds/Stick")->Get<AudioSource>();
        EXPECT_TRUE(engineSound->isPlaying());
        EXPECT_TRUE(stick->isPlaying());
        // 50 steps of 0.02 s make the second: the looping engine goes on, while the click has to
        // end although no device plays it out.
        for (int i = 0; i < 50; ++i) // one second
            app.Step();
        EXPECT_EQ(AudioDevice::Current(), nullptr);
        EXPECT_TRUE(engineSound->isPlaying());
        EXPECT_FALSE(stick->isPlaying()) << "the click is over";
        app.Finish();
    }
}

} // namespace
