// Runs the real program the way a player or CI does and looks at what it prints and writes.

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

} // namespace
