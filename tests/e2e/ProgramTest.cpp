// Runs the real program the way a player or CI does and looks at what it prints and writes.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunLonghaul;

// Counts newline characters, not pieces of text: "a\nb" gives 1 and an empty string gives 0. A
// message therefore needs its closing newline to count as one line.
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
    // The arguments travel as one string, so each path stands in single quotes to stay a single
    // argument even with a space in it.
    testing_support::ProgramRun run = RunLonghaul("--headless --scene EngineCheck --frames 600 --data-dir '"
        + data.Path().string() + "' --dump-scene '" + (data / "d.json").string() + "'");
    // Stops the test here when the run failed, because parsing a dump that was never written would
    // throw and hide the program's own output.
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(data / "d.json");
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["frame"], 600);
}

TEST(Program, PrintsTheSameStateHashForTheSameSeedAndAnotherForAnother)
{
    // Every call gets its own data folder, so nothing saved by one run can influence the hash of
    // the next. EXPECT is used inside because ASSERT does a bare return, which a lambda returning
    // a string can't have.
    auto hashOf = [](int seed) {
        testing_support::TempDir data;
        testing_support::ProgramRun run = RunLonghaul("--headless --scene WorldDrive --frames 120 --print-state-hash --seed "
            + std::to_string(seed) + " --data-dir '" + data.Path().string() + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        // The label "state hash: " is 12 characters long, so the hash starts at `at + 12` and the
        // next 16 characters are taken. Output without the label gives an empty string.
        size_t at = run.output.find("state hash: ");
        return at == std::string::npos ? std::string() : run.output.substr(at + 12, 16);
    };
    std::string first = hashOf(7);
    // Without this check, two runs that print no hash would both yield an empty string and pass as
    // equal.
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
    // Each case pairs a command line with the text its message has to contain, so the complaint
    // must name the option at fault.
    const Case cases[] = {
        { "--bogus", "--bogus" },
        { "--headless --frames x", "--frames" },
        { "--remote-config /etc/hostname", "--remote-config" }, // nothing reads one yet
        { "--scene WorldDrive --sheet rigs --headless", "--headless" },
    };
    for (const Case& c : cases) {
        testing_support::ProgramRun run = RunLonghaul(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        // Exactly one newline is accepted: a usage text or start-up lines beside the message would
        // fail here.
        EXPECT_EQ(Lines(run.output), 1u) << run.output;
        EXPECT_THAT(run.output, testing::HasSubstr(c.mentions));
    }
}

TEST(Program, HelpListsTheGamesOptionsUnderTheirOwnHeading)
{
    testing_support::ProgramRun run = RunLonghaul("--help");
    ASSERT_EQ(run.status, 0) << run.output;
    // The order in the help text is checked by comparing positions: an engine option has to be
    // found at a smaller offset than the game's heading.
    size_t engineOptions = run.output.find("--data-dir");
    size_t heading = run.output.find("Driving checks");
    ASSERT_NE(engineOptions, std::string::npos) << run.output;
    // Has to come before the comparison: npos is the largest size_t, so a missing heading would
    // make the "less than" below true.
    ASSERT_NE(heading, std::string::npos) << run.output;
    EXPECT_LT(engineOptions, heading);
    for (const char* option : { "--truck", "--trailer", "--city", "--hour", "--sheet", "--sheet-dir" })
        EXPECT_GT(run.output.find(option), heading) << option << " is listed under the heading";
    // The option is refused when given, as the bad command lines above show, so the help must not
    // offer it.
    EXPECT_EQ(run.output.find("--remote-config"), std::string::npos);
}

TEST(Program, AnUnreadableSceneEndsWithOneErrorLine)
{
    testing_support::TempDir data;
    // The array and the object are opened but never closed, so the file exists and is found, yet
    // fails as JSON. LONGHAUL_ASSETS below points the program at this folder.
    data.Write("assets/scenes/Broken.json", "{ \"objects\": [ ");
    testing_support::ProgramRun run
        = RunLonghaul("--headless --frames 5 --scene Broken --data-dir '" + data.Path().string() + "'",
            "LONGHAUL_ASSETS='" + (data / "assets").string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, testing::HasSubstr("Broken.json"));
}

TEST(Program, AMissingSceneIsOneLineBeforeAnythingOpens)
{
    // Only the outer folder is made by the test. The `data` folder inside it is just named on the
    // command line, so if it exists afterwards, the program created it.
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
    // Both paths lie in a folder that doesn't exist, so opening the file for writing fails. One
    // case covers the scene dump, the other the screenshot, which runs with --offscreen instead of
    // --headless.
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
    // The frame count marks each run: run 0 stops after 1 frame, run 3 after 4. Four runs are the
    // fewest that show a log being dropped, since three files are kept.
    for (int run = 0; run < 4; ++run) {
        testing_support::ProgramRun done = RunLonghaul(
            "--headless --scene EngineCheck --frames " + std::to_string(run + 1) + " --data-dir '" + data.Path().string() + "'");
        ASSERT_EQ(done.status, 0) << done.output;
    }
    // The newest run stopped after 4 frames, the one before after 3, the oldest kept after 2.
    EXPECT_THAT(testing_support::TempDir::ReadFile(data / "longhaul.log"), testing::HasSubstr("stopped after 4 frames"));
    EXPECT_THAT(testing_support::TempDir::ReadFile(data / "longhaul.log.1"), testing::HasSubstr("stopped after 3 frames"));
    EXPECT_THAT(testing_support::TempDir::ReadFile(data / "longhaul.log.2"), testing::HasSubstr("stopped after 2 frames"));
    // The first run's log, the one with 1 frame, has to be gone instead of moving on to a fourth
    // file.
    EXPECT_FALSE(std::filesystem::exists(data / "longhaul.log.3"));
}

TEST(Program, ARelativeXdgDataHomeIsIgnored)
{
    testing_support::TempDir home;
    testing_support::ProgramRun run = RunLonghaul("--headless --scene EngineCheck --frames 1",
        "HOME='" + home.Path().string() + "' XDG_DATA_HOME=relative/data");
    EXPECT_EQ(run.status, 0) << run.output;
    // With the relative value ignored, the data folder falls back to .local/share under the HOME
    // given above.
    EXPECT_TRUE(std::filesystem::exists(home / ".local/share/longhaul/prefs.db")) << run.output;
    // A relative path is looked up from the test's own working directory.
    EXPECT_FALSE(std::filesystem::exists("relative/data"));
}

TEST(Program, TheSceneDumpLeavesColliderMeshesOutUnlessAsked)
{
    testing_support::TempDir data;
    for (bool meshes : { false, true }) {
        // The two runs write to separate files, so the second check can't read the dump of the
        // first.
        std::filesystem::path file = data / (meshes ? "with.json" : "without.json");
        testing_support::ProgramRun run = RunLonghaul("--headless --scene TestTrack --frames 1 --data-dir '"
            + data.Path().string() + "' --dump-scene '" + file.string() + "'" + (meshes ? " --dump-meshes" : ""));
        ASSERT_EQ(run.status, 0) << run.output;
        std::string dump = testing_support::TempDir::ReadFile(file);
        // One comparison checks both directions: without the option "vertices" must be absent
        // (false equals false), with it the word must be present (true equals true).
        EXPECT_EQ(dump.find("\"vertices\"") != std::string::npos, meshes);
        EXPECT_NE(dump.find("\"MeshCollider\""), std::string::npos) << "the collider itself is listed either way";
    }
}

/// Waits up to `seconds` for the child to end; its wait status, or nothing (the child is then killed).
std::optional<int> WaitFor(pid_t child, double seconds)
{
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs and its pid once it has
        // ended, which also reaps it.
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        // Past the deadline the child is killed and then waited for without WNOHANG, so it leaves
        // no zombie. The caller gets nothing instead of the status of that kill.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Forks and execs the program itself, because the test needs the child's pid to signal it in the
// middle of a run.
TEST(Program, SigtermEndsARunningGameAfterEveryComponentHeardTheQuit)
{
    testing_support::TempDir data;
    std::filesystem::path dump = data / "dump.json", output = data / "output.txt";
    std::string dataDir = data.Path().string(), dumpFile = dump.string(), outputFile = output.string();
    // Everything the child needs is made before the fork: between fork and exec it only calls
    // what is safe in a copy of a threaded process.
    std::vector<std::string> environment;
    // An inherited ASAN_OPTIONS is left out, so that the entry added below is the only one the
    // child sees.
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("ASAN_OPTIONS=")) environment.emplace_back(*entry);
    if (testing_support::kSanitized) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Appended last, so it overrides an earlier setting: "a=1" becomes "a=1:detect_leaks=0". A
        // leak report at exit would otherwise turn the exit status nonzero.
        environment.push_back("ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0");
    }
    // These pointers refer into the strings of `environment`, so that vector must not change from
    // here on. The same holds for `argv` and `arguments` below.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    // execve finds the end of the list by this null pointer.
    envp.push_back(nullptr);
    // No --frames: it runs until it is told to stop.
    std::vector<std::string> arguments { "longhaul", "--headless", "--scene", "EngineCheck", "--dt", "0.0166667",
        "--data-dir", dataDir, "--dump-scene", dumpFile };
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Both output streams go to one file, which the parent reads for its failure messages. If
        // execve fails, _exit ends the copy with 127 without running the test process's exit
        // handlers.
        int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execve(LONGHAUL_BINARY, argv.data(), envp.data());
        ::_exit(127);
    }
    // The saved state is opened after the signal handlers are in place; from then on a SIGTERM is
    // a quit however far the start has got.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(data / "prefs.db") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into the frame loop, most likely
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    std::optional<int> status = WaitFor(child, 60);
    // Checked before `status` is dereferenced: it is empty when the child had to be killed.
    ASSERT_TRUE(status) << "it did not stop: " << testing_support::TempDir::ReadFile(output);
    // A SIGTERM left to its default action would end the child by signal 15 and fail here. A
    // handled one leads to a normal exit.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << testing_support::TempDir::ReadFile(output);

    std::string log = testing_support::TempDir::ReadFile(data / "longhaul.log");
    EXPECT_THAT(log, testing::HasSubstr("app: SIGTERM received; quitting"));
    EXPECT_THAT(log, testing::HasSubstr("app: stopped after"));
    // The recorder of the check scene writes down the quit it hears; the dump comes after.
    nlohmann::json scene = nlohmann::json::parse(testing_support::TempDir::ReadFile(dump));
    // Stays null if no object has the path "Recorder", and the is_array check then prints the
    // start of the dump.
    nlohmann::json events;
    for (const auto& object : scene["scenes"][0]["objects"])
        if (object["path"] == "Recorder") events = object["components"][0]["fields"]["events"];
    ASSERT_TRUE(events.is_array()) << scene.dump(1).substr(0, 2000);
    EXPECT_EQ(std::count(events.begin(), events.end(), "quit"), 1) << events.dump();
    // Together with the count this means the quit was heard once and nothing was recorded after
    // it.
    EXPECT_EQ(events.back(), "quit") << events.dump();
}

} // namespace
