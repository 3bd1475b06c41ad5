// The world's figures: how long the Main scene takes to load headless (target under 1 s), what
// the renderer draws from the chase camera's place on the highway and in the cities (targets
// under 400 draw calls and 500,000 triangles in view), an offscreen frame at 1280 x 720, and the
// drive check's whole frame offscreen at the Low, Medium and High quality levels (targets 60 and
// 30 frames a second on the software rasteriser for Low and Medium; the machine should be quiet,
// as every rasteriser thread counts), and the drive check's first ten seconds offscreen (the
// first frame, target 0.6 s, and the worst frame after it against the median, target 2).
// Each prints one line with its target; without GL the offscreen ones say so and are skipped.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <epoxy/gl.h>

#include "OffscreenOptions.h"
#include "TemporaryFolder.h"
#include "checks/world/WorldViews.h"
#include "data/Custom.h"
#include "platform/app/AppOptions.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/store/Stores.h"

namespace {

using checks::WorldViews;

constexpr int kDrawTarget = 400;
constexpr long kTriangleTarget = 500'000;
constexpr double kLoadTarget = 1.0; ///< seconds

/// The scene the game drives in; the drive check's until Main exists.
std::string WorldScene()
{
    return std::filesystem::exists(engine::Paths::Asset("scenes/Main.json")) ? "Main" : "WorldDrive";
}

using bench::OffscreenOptions;
using bench::TemporaryFolder;

/// Saved state in a fresh temporary folder for the scene's components, removed afterwards.
struct TemporaryStores {
    TemporaryFolder folder;
    TemporaryStores()
    {
        if (!folder.path.empty()) (void)engine::Stores::Open(folder.path);
    }
    ~TemporaryStores() { engine::Stores::Close(); }
};

engine::Scene* LoadWorld(benchmark::State& state)
{
    (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
    auto loaded = engine::SceneManager::LoadNow(WorldScene());
    if (!loaded) {
        state.SkipWithError(loaded.error().c_str());
        return nullptr;
    }
    (*loaded)->RunPendingStarts();
    return *loaded;
}

void Unload()
{
    engine::SceneManager::UnloadAll();
    engine::Templates::Clear();
}

void BM_WorldSceneLoadHeadless(benchmark::State& state)
{
    TemporaryStores stores;
    double total = 0.0;
    int loads = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::Scene* scene = LoadWorld(state);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.PauseTiming();
        Unload();
        state.ResumeTiming();
        if (!scene) return;
        total += seconds;
        ++loads;
    }
    double mean = total / loads;
    state.counters["seconds"] = mean;
    std::printf("world: %s scene loads headless in %.2f s (target under %.0f s)%s\n", WorldScene().c_str(), mean,
        kLoadTarget, mean < kLoadTarget ? "" : "  ** over target **");
}
BENCHMARK(BM_WorldSceneLoadHeadless)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

/// Processor time of `clock`, in seconds.
double ClockSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}
/// Every thread of the process.
double ProcessSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
/// The calling thread only: the part of a frame that no other thread can take on.
double ThreadSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }

/// An offscreen window of 1280 x 720, or a skip with one line.
std::unique_ptr<engine::Window> OpenOffscreen(benchmark::State& state)
{
    engine::Window::Settings settings;
    settings.offscreen = true;
    settings.width = 1280;
    settings.height = 720;
    auto window = engine::Window::Open(settings);
    if (!window) {
        std::printf("world: no GL here (%s); the offscreen figures are skipped\n", window.error().c_str());
        state.SkipWithError("no GL context");
        return nullptr;
    }
    engine::Screen::SetWindowSize((*window)->Width(), (*window)->Height());
    return std::move(*window);
}

struct InView {
    int drawCalls = 0;
    long triangles = 0;
};

/// The world loaded at quality level 3 (the middle one) with a main camera to draw it from;
/// null (the benchmark skipped, the scene unloaded) when it cannot be.
engine::Scene* LoadWorldToDraw(benchmark::State& state)
{
    engine::QualitySettings::SetQualityLevel(3);
    engine::Scene* scene = LoadWorld(state);
    if (scene && engine::Camera::main()) return scene;
    if (scene) state.SkipWithError("the world scene has no main camera");
    Unload();
    return nullptr;
}

/// What one frame from the chase camera's place behind a truck at `view` draws.
InView Measure(engine::Scene& scene, engine::SceneRenderer& renderer, engine::Window& window, engine::Camera& camera,
    const WorldViews::View& view)
{
    WorldViews::StreamAround(scene, view.at);
    camera.transform().SetPosition(WorldViews::ChaseEye(view));
    camera.transform().LookAt(WorldViews::ChaseTarget(view));
    renderer.RenderFrame(window.Width(), window.Height()); // uploads what is new in view
    renderer.RenderFrame(window.Width(), window.Height());
    glFinish();
    InView seen;
    seen.drawCalls = renderer.LastFrame().drawCalls;
    std::vector<engine::SceneRenderer::DrawItem> opaque, transparent;
    engine::SceneRenderer::Collect(engine::SceneRenderer::MakeView(camera, camera.aspect()), opaque, transparent);
    for (const auto* list : { &opaque, &transparent })
        for (const auto& item : *list)
            seen.triangles += item.indexCount / 3;
    return seen;
}

void Report(const char* where, const std::string& worst, const InView& seen)
{
    bool over = seen.drawCalls >= kDrawTarget || seen.triangles >= kTriangleTarget;
    std::printf("world: %s, worst %s: %d draw calls (target under %d), %ld triangles in view (target under %ld)%s\n",
        where, worst.c_str(), seen.drawCalls, kDrawTarget, seen.triangles, kTriangleTarget,
        over ? "  ** over target **" : "");
}

void BM_WorldInViewHighwayAndCities(benchmark::State& state)
{
    auto window = OpenOffscreen(state);
    if (!window) return;
    {
        TemporaryStores stores;
        engine::Scene* scene = LoadWorldToDraw(state);
        engine::Camera* camera = engine::Camera::main();
        if (!scene) return;
        engine::SceneRenderer renderer;
        InView highway, city;
        std::string highwayAt, cityAt;
        for (auto _ : state) {
            for (const WorldViews::View& view : WorldViews::Highway(*scene, 6)) {
                InView seen = Measure(*scene, renderer, *window, *camera, view);
                if (seen.drawCalls > highway.drawCalls) {
                    highway = seen;
                    highwayAt = view.name;
                }
            }
            for (game::Custom::Cities each : game::Custom::kAllCities) {
                auto view = WorldViews::City(*scene, game::Custom::CityName(each));
                if (!view) continue;
                InView seen = Measure(*scene, renderer, *window, *camera, *view);
                if (seen.drawCalls > city.drawCalls) {
                    city = seen;
                    cityAt = view->name;
                }
            }
        }
        state.counters["highwayDraws"] = highway.drawCalls;
        state.counters["highwayTriangles"] = static_cast<double>(highway.triangles);
        state.counters["cityDraws"] = city.drawCalls;
        state.counters["cityTriangles"] = static_cast<double>(city.triangles);
        Report("on the highway (6 views)", highwayAt, highway);
        if (cityAt.empty())
            std::printf("world: the scene has no city truck spawns; no city figure\n");
        else
            Report("in the cities (9 yards)", cityAt, city);
        Unload();
    }
}
BENCHMARK(BM_WorldInViewHighwayAndCities)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WorldOffscreenFrameAt1280x720(benchmark::State& state)
{
    auto window = OpenOffscreen(state);
    if (!window) return;
    {
        TemporaryStores stores;
        engine::Scene* scene = LoadWorldToDraw(state);
        engine::Camera* camera = engine::Camera::main();
        if (!scene) return;
        WorldViews::View view = WorldViews::Highway(*scene, 1).front();
        WorldViews::StreamAround(*scene, view.at);
        camera->transform().SetPosition(WorldViews::ChaseEye(view));
        camera->transform().LookAt(WorldViews::ChaseTarget(view));
        engine::SceneRenderer renderer;
        renderer.RenderFrame(window->Width(), window->Height());
        glFinish();
        double total = 0.0;
        int frames = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            renderer.RenderFrame(window->Width(), window->Height());
            window->Swap();
            glFinish();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++frames;
        }
        state.counters["draws"] = renderer.LastFrame().drawCalls;
        const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::printf("world: offscreen frame at %d x %d on the highway: %.1f ms (60 frames a second is 16.7 ms; "
                    "%d draw calls; %s)\n",
            window->Width(), window->Height(), 1000.0 * total / frames, renderer.LastFrame().drawCalls,
            gpu ? gpu : "unknown GL");
        Unload();
    }
}
BENCHMARK(BM_WorldOffscreenFrameAt1280x720)->Unit(benchmark::kMillisecond)->Iterations(20);

/// The drive check as the program runs it offscreen (`--offscreen --scene WorldDrive`): every
/// step of a frame (input, physics, traffic, components, render at 1280 x 720, swap), at one
/// quality level. Prints frames a second and processor seconds a frame (every thread counted:
/// the software rasteriser's as well as the game's).
void BM_WorldDriveOffscreenFrame(benchmark::State& state)
{
    // The settings menu's three levels, and the frame rates Low and Medium must reach.
    struct Target {
        int level;
        const char* name;
        double fps;
    };
    const Target targets[] = { { 0, "Low", 60.0 }, { 3, "Medium", 30.0 }, { 6, "High", 0.0 } };
    int level = static_cast<int>(state.range(0));
    Target target { level, "", 0.0 };
    for (const Target& each : targets)
        if (each.level == level) target = each;
    std::string name = *target.name ? target.name : engine::QualitySettings::LevelAt(level).name;
    TemporaryFolder folder; // the run's saved state
    engine::AppOptions options = OffscreenOptions("WorldDrive", folder.path, 1);
    double wall = 0.0, cpu = 0.0, main = 0.0;
    int frames = 0;
    {
        engine::Application application(options);
        engine::Log::SetStderrLevel(engine::LogLevel::Warn); // the run's own context logs afresh
        engine::QualitySettings::SetQualityLevel(level);
        if (!application.Start()) {
            std::printf("world: the drive check does not start offscreen here; its frame figures are skipped\n");
            state.SkipWithError("no offscreen run");
            return;
        }
        engine::Application::SetTargetFrameRate(0); // flat out: the figure is the frame's cost
        // The truck settles and the sections around it stream in.
        for (int i = 0; i < 60; ++i)
            application.Step();
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            double cpuStart = ProcessSeconds(), mainStart = ThreadSeconds();
            application.Step();
            main += ThreadSeconds() - mainStart;
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            wall += seconds;
            cpu += ProcessSeconds() - cpuStart;
            ++frames;
        }
    }
    double fps = frames / wall;
    state.counters["fps"] = fps;
    state.counters["cpuMsPerFrame"] = 1000.0 * cpu / frames;
    state.counters["mainThreadMs"] = 1000.0 * main / frames;
    if (target.fps > 0.0)
        std::printf("world: drive check offscreen at 1280 x 720, quality %s: %.1f frames a second (target %.0f or "
                    "more), %.0f ms processor time a frame (%.1f cores busy, %.1f ms on the main thread)%s\n",
            name.c_str(), fps, target.fps, 1000.0 * cpu / frames, cpu / wall, 1000.0 * main / frames,
            fps >= target.fps ? "" : "  ** under target **");
    else
        std::printf("world: drive check offscreen at 1280 x 720, quality %s: %.1f frames a second, %.0f ms processor "
                    "time a frame (%.1f cores busy, %.1f ms on the main thread)\n",
            name.c_str(), fps, 1000.0 * cpu / frames, cpu / wall, 1000.0 * main / frames);
}
BENCHMARK(BM_WorldDriveOffscreenFrame)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(3)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(120);

/// The first ten seconds of the drive check offscreen as the program runs them (`--offscreen
/// --scene WorldDrive`, 1280 x 720, the default quality level, frames flat out): the first frame
/// counted from before the start-up (the window, the load, the first draw; target 0.6 s), and
/// the worst of the 599 after it against their median (target: twice the median at most).
void BM_WorldDriveOffscreenFirstFrames(benchmark::State& state)
{
    constexpr double kFirstTarget = 0.6; ///< seconds
    std::vector<double> firsts, ratios, worstAt;
    for (auto _ : state) {
        TemporaryFolder folder;
        engine::AppOptions options = OffscreenOptions("WorldDrive", folder.path, 7);
        std::vector<double> frames;
        auto start = std::chrono::steady_clock::now();
        {
            engine::Application application(options);
            engine::Log::SetStderrLevel(engine::LogLevel::Warn);
            if (!application.Start()) {
                std::printf("world: the drive check does not start offscreen here; its first frames are skipped\n");
                state.SkipWithError("no offscreen run");
                return;
            }
            engine::Application::SetTargetFrameRate(0);
            for (int frame = 0; frame < 600; ++frame) {
                application.Step();
                auto now = std::chrono::steady_clock::now();
                frames.push_back(std::chrono::duration<double>(now - start).count());
                start = now;
            }
        }
        if (std::getenv("LONGHAUL_BENCH_FRAMES"))
            for (size_t i = 0; i < frames.size(); ++i)
                std::printf("offscreen frame %zu: %.3f ms\n", i + 1, 1000.0 * frames[i]);
        std::vector<double> later(frames.begin() + 1, frames.end());
        std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
        double median = later[later.size() / 2];
        auto worst = std::max_element(frames.begin() + 1, frames.end());
        firsts.push_back(frames[0]);
        ratios.push_back(*worst / median);
        worstAt.push_back(static_cast<double>(worst - frames.begin() + 1));
        state.SetIterationTime(frames[0]);
    }
    auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    double first = median(firsts), ratio = median(ratios);
    state.counters["firstSeconds"] = first;
    state.counters["worstOverMedian"] = ratio;
    state.counters["worstFrame"] = median(worstAt);
    std::printf("world: drive check offscreen, first frame %.3f s (target %.1f s)%s, worst frame of the first 10 s "
                "(frame %.0f) %.1f times the median (target 2)%s\n",
        first, kFirstTarget, first <= kFirstTarget ? "" : "  ** over target **", median(worstAt), ratio,
        ratio <= 2.0 ? "" : "  ** over target **");
}
BENCHMARK(BM_WorldDriveOffscreenFirstFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
