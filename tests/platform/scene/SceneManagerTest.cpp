/*
 * Drives the static scene manager through immediate, deferred and background loads of JSON scenes,
 * and checks which scene is active, what is logged and what a failed load reports. The fixture
 * writes two scene files to a temporary assets folder, and its Frame runs one turn of the game
 * loop by hand. A deferred load takes effect only at the end of such a frame, and a failed load is
 * expected to leave the active scene in place.
 */
#include "platform/scene/SceneManager.h"

#include <chrono>
#include <thread>

#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "support/ProbeComponents.h"
#include "support/TempDir.h"

using engine::SceneManager;
using testing::ElementsAre;
using testing_support::ProbeLog;

namespace {

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest()
    {
        engine::Paths::SetAssetDir(assets.Path());
        assets.Write("scenes/Welcome.json", R"({"objects": [{"name": "Bg", "components": [{"type": "Probe"}]}]})");
        assets.Write("scenes/Main.json", R"({"objects": [{"name": "Truck", "components": [{"type": "Probe"}]},
            {"name": "Map", "children": [{"name": "Cities"}]}]})");
    }
    /// The parts of a frame that scene changes depend on.
    static void Frame()
    {
        // Time comes first because the steps and routines after it depend on it. EndOfFrame comes
        // last, so a waiting load replaces the scene only after the old one has finished its frame
        // and its destroys.
        engine::Time::BeginFrame(1.0f / 60.0f);
        SceneManager::Update();
        for (engine::Scene* scene : SceneManager::LiveScenes())
            scene->Frame();
        engine::RoutineScheduler::Main().Tick();
        for (engine::Scene* scene : SceneManager::LiveScenes())
            scene->FlushDestroys();
        SceneManager::EndOfFrame();
    }

    testing_support::TempDir assets;
};

TEST_F(SceneManagerTest, LoadReplacesTheSceneAtTheEndOfTheFrame)
{
    ASSERT_TRUE(SceneManager::LoadNow("Welcome"));
    EXPECT_EQ(SceneManager::Active()->Name(), "Welcome");
    Frame();
    // The frame above gets Bg's start out of the way, so the log now holds nothing but the change
    // of scene.
    ProbeLog().clear();

    ASSERT_TRUE(SceneManager::Load(2));
    EXPECT_EQ(SceneManager::Active()->Name(), "Welcome") << "the change waits for the end of the frame";
    Frame();
    EXPECT_EQ(SceneManager::Active()->Name(), "Main");
    EXPECT_NE(SceneManager::Find("Map/Cities"), nullptr);
    // The old scene is taken down before the new one comes to life. There is no "Truck:start" yet:
    // Main arrives at the end of the frame, and its first steps belong to the next.
    EXPECT_THAT(ProbeLog(), ElementsAre("Bg:deactivate", "Bg:destroy", "Truck:create", "Truck:activate"));
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedWithOneLine)
{
    engine::LogCapture capture;
    EXPECT_FALSE(SceneManager::Load(7));
    EXPECT_FALSE(SceneManager::Load("../etc"));
    // The name itself is acceptable here, so the failure comes from the file, and the error names
    // it.
    auto missing = SceneManager::LoadNow("Nowhere");
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.error(), testing::HasSubstr("Nowhere.json"));
    assets.Write("scenes/Broken.json", "{\"objects\": [ {\"name\": }");
    auto broken = SceneManager::LoadNow("Broken");
    ASSERT_FALSE(broken);
    EXPECT_THAT(broken.error(), testing::HasSubstr("line 1"));
    EXPECT_EQ(capture.Count("build index 7"), 1u);
    EXPECT_EQ(SceneManager::BuildIndexOf("Main"), 2);
}

TEST_F(SceneManagerTest, MalformedSceneFilesNeverStopTheGame)
{
    engine::LogCapture capture;
    // A node's name of the wrong type costs the name, not the scene.
    assets.Write("scenes/Numbered.json", R"({"objects":[{"name":5}]})");
    auto numbered = SceneManager::LoadNow("Numbered");
    ASSERT_TRUE(numbered) << numbered.error();
    EXPECT_EQ((*numbered)->ObjectCount(), 1u);
    EXPECT_EQ(capture.Count("scene: scenes/Numbered.json: 'GameObject': name: expected a name, got 5"), 1u);

    // Nesting past what the parser accepts is refused before anything recursive sees it.
    std::string deep = "{\"objects\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    assets.Write("scenes/Deep.json", deep);
    auto refused = SceneManager::LoadNow("Deep");
    ASSERT_FALSE(refused);
    // The first 13 characters open two levels, so the bracket at column 14 opens level 3 and the
    // one at column 140 opens level 129, the first past the limit.
    EXPECT_THAT(refused.error(), testing::HasSubstr("Deep.json: line 1, column 140: nested deeper than 128 levels"));
    // The same file must fail the same way in the background. The loop allows the reading up to
    // 200 waits of 5 ms, about a second.
    auto background = SceneManager::LoadAsync("Deep");
    for (int i = 0; i < 200 && !background->isDone(); ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(background->isDone());
    EXPECT_THAT(background->errorText(), testing::HasSubstr("nested deeper than 128 levels"));
    EXPECT_EQ(SceneManager::Active()->Name(), "Numbered");

    // A NUL would cut the file name short: "Main\0" must not load Main.
    auto cut = SceneManager::LoadNow(std::string_view("Main\0", 5));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error(), "scene: 'Main\\u0000' is not a scene name");
    EXPECT_FALSE(SceneManager::Load(std::string_view("Main\n", 5)));
    EXPECT_EQ(SceneManager::Active()->Name(), "Numbered");
}

TEST_F(SceneManagerTest, AsyncLoadReportsProgressThenActivates)
{
    std::string objects;
    for (int i = 0; i < 600; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "Prop)" + std::to_string(i) + "\"}";
    assets.Write("scenes/Big.json", R"({"objects": [)" + objects + "]}");
    ASSERT_TRUE(SceneManager::LoadNow("Welcome"));

    auto load = SceneManager::LoadAsync("Big");
    std::vector<float> seen;
    // The document is read on a worker thread: give it real time, as frames on a device would.
    for (int frame = 0; frame < 5000 && !load->isDone(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
        // Sampled after each frame, so the last value comes from the frame in which the load
        // finished and the one before it from a load still under way.
        seen.push_back(load->progress());
        if (!load->isDone()) {
            EXPECT_EQ(SceneManager::Active()->Name(), "Welcome");
        }
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(SceneManager::Active()->Name(), "Big");
    EXPECT_EQ(SceneManager::Active()->ObjectCount(), 600u);
    EXPECT_GT(seen.size(), 3u) << "a big scene is built over several frames";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Progress stays at or below 0.9 until the new scene is active, then goes to 1.
    EXPECT_LE(seen[seen.size() - 2], 0.9f);
    EXPECT_EQ(seen.back(), 1.0f);

    // A missing file must end the load as done and failed; otherwise a caller waiting for isDone
    // would wait for good.
    auto failed = SceneManager::LoadAsync("Nowhere");
    for (int frame = 0; frame < 5000 && !failed->isDone(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
    }
    EXPECT_TRUE(failed->failed());
    EXPECT_EQ(SceneManager::Active()->Name(), "Big");
}

TEST_F(SceneManagerTest, KeptObjectsSurviveLoads)
{
    ASSERT_TRUE(SceneManager::LoadNow("Welcome"));
    engine::GameObject* bg = SceneManager::Find("Bg");
    // The reference reads null once its object is destroyed, so it can prove survival where the
    // bare pointer would only dangle.
    engine::ObjRef<engine::GameObject> kept = bg;
    SceneManager::KeepAcrossLoads(*bg);
    // Keeping an object moves it to a separate scene that loads do not replace. That scene must be
    // among the live ones for the object to get its steps.
    EXPECT_EQ(bg->GetScene(), &SceneManager::Kept());
    ASSERT_TRUE(SceneManager::LoadNow("Main"));
    Frame();
    EXPECT_EQ(kept.get(), bg);
    EXPECT_TRUE(bg->activeInHierarchy());
    EXPECT_EQ(SceneManager::Find("Bg"), bg);
    EXPECT_GE(bg->Get<testing_support::Probe>()->frames, 1) << "kept objects go on getting their steps";
}

} // namespace
