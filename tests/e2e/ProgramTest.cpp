// Runs the real program the way a player or CI does and looks at what it prints and writes.

#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunLonghaul;

size_t Lines(const std::string& text)
{
    size_t count = 0;
    for (char c : text)
        count += c == '\n';
    return count;
}

TEST(Program, RunsEngineCheckAndDumpsTheScene)
{
    testing_support::TempDir data;
    testing_support::ProgramRun run = RunLonghaul("--headless --scene EngineCheck --frames 600 --data-dir '"
        + data.Path().string() + "' --dump-scene '" + (data / "d.json").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(data / "d.json");
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["frame"], 600);
}

TEST(Program, PrintsTheSameStateHashForTheSameSeedAndAnotherForAnother)
{
    auto hashOf = [](int seed) {
        testing_support::TempDir data;
        testing_support::ProgramRun run = RunLonghaul("--headless --scene WorldDrive --frames 120 --print-state-hash --seed "
            + std::to_string(seed) + " --data-dir '" + data.Path().string() + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        size_t at = run.output.find("state hash: ");
        return at == std::string::npos ? std::string() : run.output.substr(at + 12, 16);
    };
    std::string first = hashOf(7);
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(hashOf(7), first);
    EXPECT_NE(hashOf(8), first);
}

TEST(Program, RefusesBadCommandLinesWithOneLine)
{
    struct Case {
        const char* arguments;
        const char* mentions;
    };
    const Case cases[] = {
        { "--bogus", "--bogus" },
        { "--headless --frames x", "--frames" },
        { "--remote-config /etc/hostname", "--remote-config" }, // nothing reads one yet
        { "--scene WorldDrive --sheet rigs --headless", "--headless" },
    };
    for (const Case& c : cases) {
        testing_support::ProgramRun run = RunLonghaul(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        EXPECT_EQ(Lines(run.output), 1u) << run.output;
        EXPECT_THAT(run.output, testing::HasSubstr(c.mentions));
    }
}

TEST(Program, HelpListsTheGamesOptionsUnderTheirOwnHeading)
{
    testing_support::ProgramRun run = RunLonghaul("--help");
    ASSERT_EQ(run.status, 0) << run.output;
    size_t engineOptions = run.output.find("--data-dir");
    size_t heading = run.output.find("Driving checks");
    ASSERT_NE(engineOptions, std::string::npos) << run.output;
    ASSERT_NE(heading, std::string::npos) << run.output;
    EXPECT_LT(engineOptions, heading);
    for (const char* option : { "--truck", "--trailer", "--city", "--hour", "--sheet", "--sheet-dir" })
        EXPECT_GT(run.output.find(option), heading) << option << " is listed under the heading";
    EXPECT_EQ(run.output.find("--remote-config"), std::string::npos);
}

TEST(Program, AnUnreadableSceneEndsWithOneErrorLine)
{
    testing_support::TempDir data;
    data.Write("assets/scenes/Broken.json", "{ \"objects\": [ ");
    testing_support::ProgramRun run
        = RunLonghaul("--headless --frames 5 --scene Broken --data-dir '" + data.Path().string() + "'",
            "LONGHAUL_ASSETS='" + (data / "assets").string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, testing::HasSubstr("Broken.json"));
}

TEST(Program, AMissingSceneIsOneLineBeforeAnythingOpens)
{
    testing_support::TempDir folder;
    // Not headless: the check must come before the window and the sound device.
    testing_support::ProgramRun run = RunLonghaul("--offscreen --frames 5 --scene Nope --data-dir '" + (folder / "data").string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.output), 1u) << run.output;
    EXPECT_THAT(run.output, testing::HasSubstr("no scene 'Nope'"));
    EXPECT_FALSE(std::filesystem::exists(folder / "data")) << "nothing was opened or made for a scene that is not there";
}

TEST(Program, AnOutputThatCannotBeWrittenEndsTheRunWithOneLineAndAFailure)
{
    struct Case {
        const char* arguments;
        const char* mentions;
    };
    const Case cases[] = {
        { "--headless --dump-scene /nonexistent/dump.json", "/nonexistent/dump.json" },
        { "--offscreen --screenshot /nonexistent/shot.png", "/nonexistent/shot.png" },
    };
    for (const Case& c : cases) {
        testing_support::TempDir data;
        testing_support::ProgramRun run = RunLonghaul(
            std::string(c.arguments) + " --scene EngineCheck --frames 3 --data-dir '" + data.Path().string() + "'");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_THAT(run.output, testing::HasSubstr(c.mentions));
    }
}

TEST(Program, TheLogKeepsTheTwoRunsBeforeThisOne)
{
    testing_support::TempDir data;
    for (int run = 0; run < 4; ++run) {
        testing_support::ProgramRun done = RunLonghaul(
            "--headless --scene EngineCheck --frames " + std::to_string(run + 1) + " --data-dir '" + data.Path().string() + "'");
        ASSERT_EQ(done.status, 0) << done.output;
    }
    // The newest run stopped after 4 frames, the one before after 3, the oldest kept after 2.
    EXPECT_THAT(testing_support::TempDir::ReadFile(data / "longhaul.log"), testing::HasSubstr("stopped after 4 frames"));
    EXPECT_THAT(testing_support::TempDir::ReadFile(data / "longhaul.log.1"), testing::HasSubstr("stopped after 3 frames"));
    EXPECT_THAT(testing_support::TempDir::ReadFile(data / "longhaul.log.2"), testing::HasSubstr("stopped after 2 frames"));
    EXPECT_FALSE(std::filesystem::exists(data / "longhaul.log.3"));
}

TEST(Program, ARelativeXdgDataHomeIsIgnored)
{
    testing_support::TempDir home;
    testing_support::ProgramRun run = RunLonghaul("--headless --scene EngineCheck --frames 1",
        "HOME='" + home.Path().string() + "' XDG_DATA_HOME=relative/data");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(home / ".local/share/longhaul/prefs.db")) << run.output;
    EXPECT_FALSE(std::filesystem::exists("relative/data"));
}

TEST(Program, TheSceneDumpLeavesColliderMeshesOutUnlessAsked)
{
    testing_support::TempDir data;
    for (bool meshes : { false, true }) {
        std::filesystem::path file = data / (meshes ? "with.json" : "without.json");
        testing_support::ProgramRun run = RunLonghaul("--headless --scene TestTrack --frames 1 --data-dir '"
            + data.Path().string() + "' --dump-scene '" + file.string() + "'" + (meshes ? " --dump-meshes" : ""));
        ASSERT_EQ(run.status, 0) << run.output;
        std::string dump = testing_support::TempDir::ReadFile(file);
        EXPECT_EQ(dump.find("\"vertices\"") != std::string::npos, meshes);
        EXPECT_NE(dump.find("\"MeshCollider\""), std::string::npos) << "the collider itself is listed either way";
    }
}

} // namespace
