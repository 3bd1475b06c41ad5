#pragma once

#include <string>

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "driving/Init.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Stores.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/DrivingFrame.h"
#include "support/SuiteContext.h"
#include "support/TempDir.h"

namespace testing_support {

/// The game scene "Main" headless, as the game starts it: each test prepares its saved state
/// through Prefs in a data folder of its own, then builds the real scene and steps it at the
/// vehicles' 0.02 s with one physics step a frame. The templates and the world's documents are
/// read once for a whole suite (one engine context); each test builds its own scene.
class MainSceneTest : public ::testing::Test {
public:
    static constexpr float kStep = 0.02f; ///< s a frame, the vehicles' fixed step

    static void SetUpTestSuite()
    {
        suite.Open();
        (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
    }
    static void TearDownTestSuite() { suite.Close(); }

    void SetUp() override
    {
        suite.Enter();
        engine::VehicleSettings::Reset();
        engine::Screen::Reset();
        engine::Time::SetScale(1.0f);
        engine::Input::Reset(); // the suite's tests share one context: no key stays held into the next
        ASSERT_TRUE(engine::Stores::Open(data.Path()));
    }
    void TearDown() override
    {
        Unload();
        DrivingState::ExpectNothingOutlivedTheScene();
        engine::Stores::Close();
        engine::VehicleSettings::Reset();
        engine::Time::SetScale(1.0f);
    }

    /// Builds the scene from the saved state as it stands; false (and a failure) when it fails
    /// or has no game scene controller.
    bool LoadScene()
    {
        auto loaded = engine::SceneManager::LoadNow("Main");
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
        if (!loaded) return false;
        scene = *loaded;
        init = game::Init::Of(*scene);
        EXPECT_NE(init, nullptr) << "no Init on the main camera";
        return init != nullptr;
    }
    void Unload()
    {
        engine::SceneManager::UnloadAll();
        scene = nullptr;
        init = nullptr;
    }
    /// The application's quit: the quit reports (Init saves), then the scene goes.
    void Quit()
    {
        scene->SendAppQuit();
        Unload();
    }

    /// One frame with `held` down (after the frame's input it stays down until let go).
    virtual void Frame(SDL_Keycode held = SDLK_UNKNOWN) { DrivingFrame(*scene, kStep, held); }
    /// One frame of `step` seconds.
    void FrameOf(float step, SDL_Keycode held = SDLK_UNKNOWN) { DrivingFrame(*scene, step, held); }
    void Run(float seconds, SDL_Keycode held = SDLK_UNKNOWN)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
            Frame(held);
    }
    /// Frames until `done` holds, at most `limit` seconds; the seconds it took (or limit + 1).
    template <class Done> float RunUntil(Done&& done, float limit)
    {
        float elapsed = 0.0f;
        while (!done()) {
            if (elapsed > limit) return limit + 1.0f;
            Frame();
            elapsed += kStep;
        }
        return elapsed;
    }

    /// Saves a running job from Vancouver to Calgary with the CurtainSide, its trailer coupled or
    /// waiting at the yard.
    static void TakeJob(bool coupled = false)
    {
        game::Prefs::Job::JobID = 7;
        game::Prefs::Job::Name = "CurtainSide";
        game::Prefs::Job::From = "Vancouver";
        game::Prefs::Job::To = "Calgary";
        game::Prefs::Job::Reward = 1234.0f;
        game::Prefs::Job::Km = 420;
        game::Prefs::CurrentCity = "Vancouver";
        game::Prefs::IsTrailerContacted = coupled;
    }

    engine::GameObject* Find(const std::string& path) const { return scene->Find(path); }
    bool Active(const std::string& path) const
    {
        engine::GameObject* object = Find(path);
        return object && object->activeInHierarchy();
    }

    static inline SuiteContext suite;
    TempDir data;
    engine::Scene* scene = nullptr;
    game::Init* init = nullptr;
};

} // namespace testing_support
