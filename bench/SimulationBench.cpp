// The headless simulation's figures, measured in the real world the way the program runs it
// (an Application stepping frames of 1/60 s, seed 7, the truck standing at Vancouver's truck
// spawn with its engine running):
// - a WorldDrive frame and a Main frame, the game scene with a coupled trailer on a job
//   (targets: 0.2 ms a frame, 80 times real time);
// - the cost of traffic: WorldDrive frames with 0, 30, 60 and 120 computer vehicles around the
//   truck (target 4 µs a vehicle a frame over the frame without traffic, the same within 20 %
//   from 30 to 120);
// - the first frames: the first (start-up and load included) and the second, and the worst of
//   the first 10 s against their median (targets: 0.4 s, and no frame over twice the median);
// - peak memory of a headless run of the program over 36,000 frames (target 80 MB).
// Each prints one line that scripts/bench gathers into its table. With LONGHAUL_BENCH_FRAMES set,
// the first-frames figure also lists the first frames and every later one over half a millisecond
// (LONGHAUL_BENCH_FRAMES=all: every frame), with the main thread's processor time beside each:
// on a busy machine a frame the thread spent waiting for a core is not the game's doing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "TemporaryFolder.h"
#include "data/Prefs.h"
#include "platform/app/Application.h"
#include "platform/context/Context.h"
#include "platform/context/ContextScope.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Stores.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSpawner.h"

extern char** environ;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameTargetMs = 0.2;
constexpr double kVehicleTargetUs = 4.0;
constexpr double kFirstFrameTarget = 0.4; ///< seconds
constexpr double kPeakTargetMb = 80.0;

using Clock = std::chrono::steady_clock;

/// Processor time the calling thread has used.
double ThreadCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

using bench::TemporaryFolder;

/// Steps `application` once per benchmark iteration, each step timed by hand; adds the seconds
/// to `total` and the steps to `frames`.
void TimeFrames(benchmark::State& state, engine::Application& application, double& total, int& frames)
{
    for (auto _ : state) {
        auto start = Clock::now();
        application.Step();
        double seconds = Seconds(start, Clock::now());
        state.SetIterationTime(seconds);
        total += seconds;
        ++frames;
    }
}

engine::AppOptions HeadlessOptions(const std::string& scene, const std::filesystem::path& dataDir)
{
    engine::AppOptions options;
    options.headless = true;
    options.scene = scene;
    options.dt = kFrame;
    options.seed = 7;
    options.dataDir = dataDir;
    return options;
}

/// A headless run of `scene` in its own context, started; null (the benchmark skipped) when
/// it does not start.
std::unique_ptr<engine::Application> StartHeadless(
    benchmark::State& state, const std::string& scene, const std::filesystem::path& dataDir)
{
    auto application = std::make_unique<engine::Application>(HeadlessOptions(scene, dataDir));
    engine::Log::SetStderrLevel(engine::LogLevel::Warn);
    if (!application->Start()) {
        state.SkipWithError(("the " + scene + " scene did not start headless").c_str());
        return nullptr;
    }
    return application;
}

/// The saved state of a player on a job in the data folder `dataDir`: past the first run, the
/// CurtainSide coupled behind the truck for Vancouver to Calgary (the route measured as it is
/// driven), the truck at Vancouver's truck spawn. Written in a context of its own before the
/// game's run opens the folder.
void SaveCoupledJob(const std::filesystem::path& dataDir)
{
    engine::Context context;
    engine::ContextScope scope(context);
    if (auto opened = engine::Stores::Open(dataDir); !opened) {
        engine::Log::Warn("bench: no saved state for the Main frame: {}", opened.error());
        return;
    }
    game::Prefs::FirstRun = false;
    game::Prefs::Job::JobID = 1;
    game::Prefs::Job::Name = "CurtainSide";
    game::Prefs::Job::From = "Vancouver";
    game::Prefs::Job::To = "Calgary";
    game::Prefs::Job::Reward = 5000.0f;
    game::Prefs::Job::Km = 700;
    game::Prefs::CurrentCity = "Vancouver";
    game::Prefs::IsTrailerContacted = true;
    engine::Stores::Close();
}

/// Frames of `scene` after a settling minute, timed one by one; `prepare` writes the saved state
/// first.
void RunFrames(
    benchmark::State& state, const std::string& scene, void (*prepare)(const std::filesystem::path&) = nullptr)
{
    TemporaryFolder data;
    if (prepare) prepare(data.path);
    double total = 0.0;
    int frames = 0;
    {
        auto application = StartHeadless(state, scene, data.path);
        if (!application) return;
        for (int frame = 0; frame < 3600; ++frame)
            application->Step();
        TimeFrames(state, *application, total, frames);
    }
    double ms = 1000.0 * total / frames;
    state.counters["ms"] = ms;
    state.counters["realTime"] = 1000.0 * kFrame / ms;
    std::printf("simulation: headless %s frame %.3f ms, %.0f times real time (target %.1f ms, 80 times)%s\n",
        scene.c_str(), ms, 1000.0 * kFrame / ms, kFrameTargetMs, ms <= kFrameTargetMs ? "" : "  ** over target **");
}

void BM_HeadlessWorldDriveFrame(benchmark::State& state) { RunFrames(state, "WorldDrive"); }
BENCHMARK(BM_HeadlessWorldDriveFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3600);

/// The whole game scene: truck, coupled trailer, traffic and route progress.
void BM_HeadlessMainFrame(benchmark::State& state) { RunFrames(state, "Main", &SaveCoupledJob); }
BENCHMARK(BM_HeadlessMainFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3600);

/// The frame without traffic, for the cost per vehicle of the runs with it.
double& NoTrafficMs()
{
    static double ms = 0.0;
    return ms;
}

void BM_TrafficWorldFrame(benchmark::State& state)
{
    const int wanted = static_cast<int>(state.range(0));
    TemporaryFolder data;
    double total = 0.0;
    int frames = 0;
    int vehicles = 0;
    {
        auto application = StartHeadless(state, "WorldDrive", data.path);
        if (!application) return;
        application->Step();
        engine::TrafficSpawner* spawner = nullptr;
        for (engine::Scene* scene : engine::SceneManager::LiveScenes())
            if (!spawner) spawner = scene->FindOfType<engine::TrafficSpawner>();
        if (!spawner) {
            state.SkipWithError("WorldDrive has no traffic spawner");
            return;
        }
        // As many as asked for, whatever the lanes' density would call for.
        spawner->maxVehicles = wanted;
        spawner->density = 1000.0f;
        // Room for 120 on the lanes about the truck; the same for every count.
        spawner->spawnRadius = 900.0f;
        // The spawner's first pass made its own number already: those beyond the count go.
        std::vector<engine::TrafficCar*> made = spawner->Vehicles();
        for (size_t i = static_cast<size_t>(wanted); i < made.size(); ++i)
            made[i]->gameObject().SetActive(false);
        for (int frame = 0; frame < 3600; ++frame)
            application->Step();
        TimeFrames(state, *application, total, frames);
        vehicles = spawner->CountAround();
    }
    double ms = 1000.0 * total / frames;
    state.counters["vehicles"] = vehicles;
    state.counters["ms"] = ms;
    if (wanted == 0) {
        NoTrafficMs() = ms;
        std::printf("simulation: traffic, 0 vehicles: %.3f ms a frame\n", ms);
        return;
    }
    double perVehicle = vehicles > 0 ? 1000.0 * (ms - NoTrafficMs()) / vehicles : 0.0;
    state.counters["usPerVehicle"] = perVehicle;
    std::printf("simulation: traffic, %d vehicles: %.3f ms a frame, %.1f us a vehicle (target %.0f us)%s\n", vehicles,
        ms, perVehicle, kVehicleTargetUs, perVehicle <= kVehicleTargetUs ? "" : "  ** over target **");
}
BENCHMARK(BM_TrafficWorldFrame)
    ->Arg(0)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1800);

void BM_HeadlessFirstFrames(benchmark::State& state)
{
    std::vector<double> firsts, seconds, ratios, cpuRatios, worstFrames;
    for (auto _ : state) {
        TemporaryFolder data;
        std::vector<double> frames, cpuFrames;
        auto start = Clock::now();
        double cpuStart = ThreadCpuSeconds();
        {
            engine::Application application(HeadlessOptions("WorldDrive", data.path));
            engine::Log::SetStderrLevel(engine::LogLevel::Warn);
            if (!application.Start()) {
                state.SkipWithError("WorldDrive did not start headless");
                return;
            }
            // Ten seconds of play; the first frame counts from before the start-up.
            for (int frame = 0; frame < 600; ++frame) {
                application.Step();
                auto now = Clock::now();
                double cpuNow = ThreadCpuSeconds();
                frames.push_back(Seconds(start, now));
                cpuFrames.push_back(cpuNow - cpuStart);
                start = now;
                cpuStart = cpuNow;
            }
        }
        if (std::getenv("LONGHAUL_BENCH_FRAMES"))
            for (size_t i = 0; i < frames.size(); ++i)
                if (i < 4 || frames[i] > 0.0005 || std::string(std::getenv("LONGHAUL_BENCH_FRAMES")) == "all")
                    std::printf("frame %zu: %.3f ms (main thread's processor time %.3f ms)\n", i + 1,
                        1000.0 * frames[i], 1000.0 * cpuFrames[i]);
        std::vector<double> later(frames.begin() + 1, frames.end());
        std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
        double median = later[later.size() / 2];
        auto worstAt = std::max_element(frames.begin() + 1, frames.end());
        double worst = *worstAt;
        std::vector<double> laterCpu(cpuFrames.begin() + 1, cpuFrames.end());
        std::nth_element(laterCpu.begin(), laterCpu.begin() + laterCpu.size() / 2, laterCpu.end());
        double medianCpu = laterCpu[laterCpu.size() / 2];
        cpuRatios.push_back(*std::max_element(cpuFrames.begin() + 1, cpuFrames.end()) / medianCpu);
        worstFrames.push_back(static_cast<double>(worstAt - frames.begin() + 1));
        firsts.push_back(frames[0]);
        seconds.push_back(frames[1]);
        ratios.push_back(worst / median);
        state.SetIterationTime(frames[0] + frames[1]);
    }
    auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    double first = median(firsts);
    double second = median(seconds);
    double ratio = median(ratios);
    state.counters["firstSeconds"] = first;
    state.counters["secondSeconds"] = second;
    state.counters["worstOverMedian"] = ratio;
    state.counters["worstFrame"] = median(worstFrames);
    // The same by the main thread's processor time: what the game did, without the waits for a
    // core that a busy machine adds.
    state.counters["worstCpuOverMedian"] = median(cpuRatios);
    std::printf("simulation: headless first frame %.3f s (target %.1f s)%s, second frame %.1f ms, worst frame of "
                "the first 10 s (frame %.0f) %.1f times the median (target 2)%s; by processor time %.1f times\n",
        first, kFirstFrameTarget, first <= kFirstFrameTarget ? "" : "  ** over target **", 1000.0 * second,
        median(worstFrames), ratio, ratio <= 2.0 ? "" : "  ** over target **", median(cpuRatios));
}
BENCHMARK(BM_HeadlessFirstFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

/// Peak resident memory in MB of the program run headless on `scene` for ten minutes of play
/// (36,000 frames, the long run of scripts/bench).
/// The child's own high-water mark is read while it runs: its rusage would start from this
/// process's, which it was spawned from.
double PeakMegabytes(const std::string& scene, const std::filesystem::path& dataDir)
{
    std::vector<std::string> words { LONGHAUL_PROGRAM, "--headless", "--scene", scene, "--frames", "36000", "--seed",
        "7", "--data-dir", dataDir.string() };
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1.0;
    std::string statusFile = "/proc/" + std::to_string(child) + "/status";
    long peakKb = 0;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::FILE* file = std::fopen(statusFile.c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, file))
                if (long kb = 0; std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) peakKb = std::max(peakKb, kb);
            std::fclose(file);
        }
        ::usleep(2000);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return static_cast<double>(peakKb) / 1024.0;
}

void BM_HeadlessPeakMemory(benchmark::State& state)
{
    double worldDrive = 0.0, main = 0.0;
    for (auto _ : state) {
        TemporaryFolder data;
        worldDrive = PeakMegabytes("WorldDrive", data.path);
        main = PeakMegabytes("Main", data.path);
    }
    if (worldDrive < 0.0 || main < 0.0) {
        state.SkipWithError("the program did not run headless");
        return;
    }
    state.counters["worldDriveMB"] = worldDrive;
    state.counters["mainMB"] = main;
    std::printf("simulation: headless peak memory %.0f MB in WorldDrive, %.0f MB in Main (target %.0f MB)%s\n",
        worldDrive, main, kPeakTargetMb, std::max(worldDrive, main) <= kPeakTargetMb ? "" : "  ** over target **");
}
BENCHMARK(BM_HeadlessPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
