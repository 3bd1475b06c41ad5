#include "platform/app/StateHash.h"

#include <cstdint>
#include <string>

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/vehicle/TruckController.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

// A minute of driving; the sanitizers slow a frame by some thirty times, and a shorter drive
// still meets traffic.
constexpr int kFrames = testing_support::kSanitized ? 600 : 3600;

struct Drive {
    uint64_t hash = 0;
    float metres = 0.0f; ///< how far the truck got from its spawn
};

/// One headless run of the whole world with traffic, the truck driven off on the throttle, each in
/// an application (and so an engine context) of its own.
Drive DriveTheWorld(uint64_t seed, int frames)
{
    testing_support::TempDir data;
    engine::AppOptions options;
    options.headless = true;
    options.dt = 1.0f / 60.0f;
    options.scene = "WorldDrive";
    options.seed = seed;
    options.dataDir = data.Path();
    engine::Application app(options);
    Drive drive;
    if (!app.Start()) return drive;
    // The scene places the truck in its first frame.
    app.Step();
    auto* truck = engine::SceneManager::Active()->FindOfType<engine::TruckController>();
    if (!truck) return drive;
    glm::vec3 start = truck->transform().position();
    // Held down from here on; each frame's input step sees it before the physics.
    engine::Input::InjectKey(SDLK_w, true);
    for (int frame = 1; frame < frames; ++frame)
        app.Step();
    drive.hash = engine::StateHash::Compute();
    drive.metres = glm::distance(truck->transform().position(), start);
    app.Finish();
    return drive;
}

TEST(StateHash, TheSameSeedDrivesTheSameWorldBitForBitAndAnotherSeedDoesNot)
{
    Drive first = DriveTheWorld(7, kFrames);
    Drive again = DriveTheWorld(7, kFrames);
    Drive other = DriveTheWorld(8, kFrames);
    ASSERT_GT(first.metres, 20.0f) << "the truck should have driven off";
    EXPECT_EQ(first.hash, again.hash) << "the same seed, frame time and input must repeat exactly";
    EXPECT_NE(first.hash, other.hash) << "another seed places other traffic";
}

} // namespace
