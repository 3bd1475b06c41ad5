// Runs the real program the way a player or CI does and looks at what it prints and writes.

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace {

struct Outcome {
    int status = -1;
    std::string output; ///< stdout and stderr together
};

/// `environment` is put before the command ("LONGHAUL_ASSETS='/tmp/x'").
Outcome RunLonghaul(const std::string& arguments, const std::string& environment = "")
{
    std::string command = environment + " '" + LONGHAUL_BINARY + "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 4096> buffer;
    size_t read;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        outcome.output.append(buffer.data(), read);
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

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
    Outcome run = RunLonghaul("--headless --scene EngineCheck --frames 600 --data-dir '" + data.Path().string()
        + "' --dump-scene '" + (data / "d.json").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(data / "d.json");
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["frame"], 600);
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
    };
    for (const Case& c : cases) {
        Outcome run = RunLonghaul(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        EXPECT_EQ(Lines(run.output), 1u) << run.output;
        EXPECT_THAT(run.output, testing::HasSubstr(c.mentions));
    }
}

TEST(Program, AnUnreadableSceneEndsWithOneErrorLine)
{
    testing_support::TempDir data;
    data.Write("assets/scenes/Broken.json", "{ \"objects\": [ ");
    Outcome run = RunLonghaul("--headless --frames 5 --scene Broken --data-dir '" + data.Path().string() + "'",
        "LONGHAUL_ASSETS='" + (data / "assets").string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, testing::HasSubstr("Broken.json"));
}

} // namespace
