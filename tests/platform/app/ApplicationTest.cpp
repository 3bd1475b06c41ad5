/*
 * Runs the whole application on temporary data folders and checks it from outside: through its
 * return values, the scene dump it writes, its log and its saved files. The first test plays ten
 * simulated seconds and reads the dump to see that cloning, routines, lifecycle calls and
 * overrides worked. The others look at start-up order, two games sharing one folder, the Escape
 * key and a scene that cannot be found. Small components and a command-line group defined here act
 * from inside the run.
 */
#include "platform/app/Application.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "platform/app/CommandLineGroup.h"
#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Stores.h"
#include "support/ProbeComponents.h"
#include "support/TempDir.h"

using engine::Application;
using engine::AppOptions;

namespace {

// Returns the first object with this path, or null; clones can share a path, so later ones are not
// reached. The pointer refers into the dump and is valid only as long as the dump is. The keys
// read here must exist, because operator[] on a const json does not add missing ones.
const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& path)
{
    for (const auto& scene : dump["scenes"])
        for (const auto& object : scene["objects"])
            if (object["path"] == path) return &object;
    return nullptr;
}

const nlohmann::json& Fields(const nlohmann::json& object, const std::string& type)
{
    for (const auto& component : object["components"])
        if (component["type"] == type) return component["fields"];
    // The fallback is static so that the returned reference stays valid after the call; it holds a
    // json null.
    static const nlohmann::json none;
    return none;
}

/// A headless run of one frame of `scene` on the data folder `data`.
AppOptions OneHeadlessFrame(const std::string& scene, const std::filesystem::path& data)
{
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    options.scene = scene;
    options.dataDir = data;
    return options;
}

TEST(Application, RunsTheEngineCheckSceneHeadless)
{
    testing_support::TempDir data;
    AppOptions options;
    options.headless = true;
    options.dt = 1.0f / 60.0f;
    // 600 frames of 1/60 second make the 10 seconds expected in the dump, with 0.01 allowed for
    // rounding.
    options.frames = 600;
    options.scene = "EngineCheck";
    options.dataDir = data.Path();
    options.dumpScene = data / "dump.json";
    options.seed = 7;
    {
        // The inner scope destroys the application before its dump is read.
        Application app(options);
        ASSERT_EQ(app.Run(), 0);
        EXPECT_EQ(app.FramesRun(), 600);
    }
    std::ifstream in(options.dumpScene);
    ASSERT_TRUE(in) << "the dump was written";
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["frame"], 600);
    EXPECT_NEAR(dump["time"].get<double>(), 10.0, 0.01);

    // The template was cloned three times under the yard, with internal references remapped.
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json* lid = FindObject(dump, "World/Yard/Crate(Clone)/Lid");
        ASSERT_NE(lid, nullptr);
    }
    const nlohmann::json* spawner = FindObject(dump, "Spawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(Fields(*spawner, "CheckSpawner")["spawned"], 3);
    const nlohmann::json* lid = FindObject(dump, "World/Yard/Crate(Clone)/Lid");
    EXPECT_EQ(Fields(*lid, "CheckRecorder")["partner"], "/World/Yard/Crate(Clone)");

    // Routines ran: the blinker switched its lamp every half second for ten seconds.
    const nlohmann::json* beacon = FindObject(dump, "World/Beacon");
    ASSERT_NE(beacon, nullptr);
    // A switch every 0.5 seconds over 10 seconds gives at most 20; 19 plus or minus 1 accepts 18
    // to 20, leaving room for how the first and last switch fall.
    EXPECT_NEAR(Fields(*beacon, "CheckBlinker")["toggles"].get<int>(), 19, 1);

    // Lifecycle and nested routines, recorded by the recorder.
    const nlohmann::json* recorder = FindObject(dump, "Recorder");
    ASSERT_NE(recorder, nullptr);
    // The whole array is compared, so the order counts as well. As "quit" is in it, the dump has
    // to be written after the quit was delivered.
    EXPECT_EQ(Fields(*recorder, "CheckRecorder")["events"],
        nlohmann::json::array({ "create", "activate", "start", "next-frame", "paused", "sequence-done", "quit" }));
    EXPECT_EQ(Fields(*recorder, "CheckRecorder")["partner"], "/World/Beacon/Lamp");
    EXPECT_EQ(Fields(*recorder, "CheckRecorder")["partnerTransform"], "/World/Turntable");

    // An inactive subtree is in the dump but never ran.
    const nlohmann::json* hidden = FindObject(dump, "Stored/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ((*hidden)["activeInHierarchy"], false);
    // An empty array differs from the null that Fields returns for a missing component, so this
    // also proves that the recorder is in the dump.
    EXPECT_EQ(Fields(*hidden, "CheckRecorder")["events"], nlohmann::json::array());

    // The placed instance took its overrides.
    const nlohmann::json* placed = FindObject(dump, "PlacedCrate/Lid");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ((*placed)["localPosition"], nlohmann::json::array({ 0.0, 1.5, 0.0 }));
    EXPECT_FLOAT_EQ(Fields(*placed, "CheckRecorder")["sequenceWait"].get<float>(), 0.25f);

    EXPECT_TRUE(std::filesystem::exists(data / "longhaul.log"));
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.db")) << "the saved state is opened in the data folder";
}

/// What a command-line group saw when the run applied it.
struct AppliedGroup {
    // Each field starts at the value that fails the test, which is why sceneLoaded alone starts as
    // true.
    bool applied = false;
    bool inTheRunsContext = false;
    bool storesOpen = false;
    bool sceneLoaded = true;
};

// Apply is const, so the findings go into the run's context instead of the group; the test picks
// them up there.
class RecordingGroup : public engine::CommandLineGroup {
public:
    std::string Heading() const override { return "Recording"; }
    // Adds no options: the group must be applied even though nothing on a command line asked for
    // it.
    void AddOptions(CLI::App&) override { }
    void Apply(engine::Context& context) const override
    {
        AppliedGroup& seen = context.Get<AppliedGroup>();
        seen.applied = true;
        // Compares addresses, so another context being current would count as a failure.
        seen.inTheRunsContext = engine::Context::CurrentOrNull() == &context;
        seen.storesOpen = engine::Stores::IsOpen();
        seen.sceneLoaded = !engine::SceneManager::LiveScenes().empty();
    }
};

TEST(Application, AppliesTheCommandLineGroupsOnceTheStoresAreOpenAndBeforeTheFirstScene)
{
    testing_support::TempDir data;
    AppOptions options = OneHeadlessFrame("EngineCheck", data.Path());
    options.commandLineGroups.push_back(std::make_shared<RecordingGroup>());
    Application app(options);
    ASSERT_TRUE(app.Start());
    // Find can return null, which here means that Apply never ran on this context.
    const AppliedGroup* seen = app.GetContext().Find<AppliedGroup>();
    ASSERT_NE(seen, nullptr) << "the group was applied to the run's context";
    EXPECT_TRUE(seen->applied);
    EXPECT_TRUE(seen->inTheRunsContext);
    EXPECT_TRUE(seen->storesOpen);
    EXPECT_FALSE(seen->sceneLoaded);
    app.Finish();
}

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Reads the bytes unchanged; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Application, ASecondGameOnTheFolderLeavesTheFirstOnesLogAlone)
{
    testing_support::TempDir data;
    AppOptions options = OneHeadlessFrame("EngineCheck", data.Path());
    Application first(options);
    ASSERT_TRUE(first.Start());
    engine::Log::Warn("test: the first game runs"); // a warning reaches the file at once, with all before it
    const std::string firstLog = ReadText(data / "longhaul.log");
    // Also makes sure that firstLog is not empty, since the prefix check at the end would hold for
    // an empty string whatever the file contained.
    EXPECT_NE(firstLog.find("store: created"), std::string::npos) << "what the stores said at the start is in the log";

    Application second(options);
    // The first application is still alive and unfinished here, so the folder is in use when the
    // second one starts.
    EXPECT_FALSE(second.Start()) << "two games wrote to one save";
    // Compares the beginning rather than the whole text, so lines added to the log since are
    // allowed.
    EXPECT_TRUE(ReadText(data / "longhaul.log").starts_with(firstLog)) << "the second game emptied the first one's log";
}

/// Presses Escape in its first input step, as a player's key arrives among the frame's events.
class EscapePresser : public engine::Component {
public:
    void OnInput() override
    {
        // Injected once; later input steps leave the key alone.
        if (!pressed) engine::Input::InjectKey(SDLK_ESCAPE, true);
        pressed = true;
    }

private:
    bool pressed = false;
};

REGISTER_COMPONENT(EscapePresser)

TEST(Application, EscapeEndsTheRunUnlessASceneTakesItOver)
{
    for (bool quits : { true, false }) {
        testing_support::TempDir data;
        AppOptions options = OneHeadlessFrame("EngineCheck", data.Path());
        // Lifts the limit of one frame, so that a false result from Step can come only from
        // Escape.
        options.frames = -1;
        Application app(options);
        ASSERT_TRUE(app.Start());
        Application::SetEscapeQuits(quits);
        // A step without the key first, to show that the run goes on by itself under either
        // setting.
        EXPECT_TRUE(app.Step());
        engine::SceneManager::Active()->CreateObject("Player")->Add<EscapePresser>();
        // The key is injected during this very step, and its result must already reflect it: false
        // when Escape quits, true when it does not.
        EXPECT_EQ(app.Step(), !quits) << (quits ? "Escape should end the run" : "a pause menu took Escape over");
        EXPECT_TRUE(app.Finish());
    }
}

TEST(Application, FailsCleanlyOnAMissingScene)
{
    testing_support::TempDir data;
    AppOptions options = OneHeadlessFrame("NoSuchScene", data.Path());
    Application app(options);
    // A scene that cannot be found must come back as exit code 1, against the 0 of a completed
    // run.
    EXPECT_EQ(app.Run(), 1);
}

} // namespace
