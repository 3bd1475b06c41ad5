/*
 * Checks the pitch and volume curves of the engine and brake loops as plain functions, then the
 * audio sources kept under a truck object. Create has to come before Update, because the sources
 * it makes or finds are the ones Update starts, stops and retunes.
 */
#include "platform/vehicle/TruckSounds.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"

namespace {

using engine::TruckSounds;

TEST(TruckSounds, EngineLoopFollowsRpmAndThrottle)
{
    struct Case {
        float rpm;
        float throttle;
        float pitch;
        float volume;
    };
    // Pitch is rpm / 720 held between 0.25 and 3: 1350 / 720 = 1.875, while 100 rpm would give
    // 0.14 and is raised. The volumes fit 0.35 + 0.26 × rev share + 0.39 × throttle; at 720 rpm
    // the share is 120 / 1500 = 0.08, giving 0.3708.
    const Case cases[] = {
        // rpm      throttle pitch    volume
        { 600.0f, 0.0f, 0.8333f, 0.35f },
        { 720.0f, 0.0f, 1.0f, 0.3708f },
        { 1350.0f, 0.5f, 1.875f, 0.675f },
        { 2100.0f, 1.0f, 2.9167f, 1.0f },
        { 100.0f, 0.0f, 0.25f, 0.35f },
        { 3000.0f, 1.0f, 3.0f, 1.0f },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TruckSounds::EnginePitch(c.rpm), c.pitch, 1e-3f) << c.rpm;
        EXPECT_NEAR(TruckSounds::EngineVolume(c.rpm, c.throttle, 600.0f, 2100.0f), c.volume, 1e-3f) << c.rpm;
    }
}

TEST(TruckSounds, BrakeLoopFollowsBrakeAndSpeed)
{
    EXPECT_EQ(TruckSounds::BrakeVolume(1.0f, 0.0f), 0.0f);
    // Speed scales the volume as well as the pedal, so half brake at low speed gives only a
    // quarter.
    EXPECT_NEAR(TruckSounds::BrakeVolume(0.5f, 20.0f), 0.25f, 1e-6f);
    EXPECT_NEAR(TruckSounds::BrakeVolume(1.0f, 80.0f), 1.0f, 1e-6f);
    EXPECT_LT(TruckSounds::BrakePitch(10.0f), TruckSounds::BrakePitch(90.0f));
}

TEST(TruckSounds, SourcesAreMadeOnceAndTheEnginePlaysWhileItTurns)
{
    engine::Scene scene("Test");
    engine::GameObject* truck = scene.CreateObject("Truck");
    TruckSounds sounds;
    sounds.Create(*truck, "");
    ASSERT_NE(sounds.Engine(), nullptr);
    EXPECT_EQ(truck->Find("All Audio Sources/Engine")->Get<engine::AudioSource>(), sounds.Engine());
    TruckSounds again;
    again.Create(*truck, "");
    EXPECT_EQ(again.Engine(), sounds.Engine()) << "an existing set is used, not doubled";
    EXPECT_EQ(truck->Find("All Audio Sources")->ChildCount(), 3u);

    sounds.Update(1200.0f, 0.5f, true, 600.0f, 2100.0f, 0.0f, 40.0f);
    EXPECT_TRUE(sounds.Engine()->isPlaying());
    EXPECT_NEAR(sounds.Engine()->pitch(), 1200.0f / 720.0f, 1e-4f);
    sounds.Update(0.0f, 0.0f, false, 600.0f, 2100.0f, 0.0f, 0.0f);
    EXPECT_FALSE(sounds.Engine()->isPlaying());
    EXPECT_FALSE(sounds.Brake()->isPlaying()) << "no brake clip, no brake sound";
}

} // namespace
