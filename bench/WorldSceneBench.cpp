// The world's figures: how long the Main scene takes to load headless (target under 1 s), what
// the renderer draws from the chase camera's place on the highway and in the cities (targets
// under 400 draw calls and 500,000 triangles in view) and an offscreen frame at 1280 x 720.
// Each prints one line with its target; without GL the offscreen ones say so and are skipped.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <epoxy/gl.h>

#include "checks/world/WorldViews.h"
#include "data/Custom.h"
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

/// Saved state in a fresh temporary folder for the scene's components, removed afterwards.
struct TemporaryStores {
    std::filesystem::path folder;
    TemporaryStores()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "longhaul-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) && engine::Stores::Open(pattern)) folder = pattern;
    }
    ~TemporaryStores()
    {
        engine::Stores::Close();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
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

} // namespace
