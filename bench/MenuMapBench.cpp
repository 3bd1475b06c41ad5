// The in-game menu open on the job board with its map showing (map 1: still, 2: dragged every
// frame, 0: the page without the map, for comparison), as the program runs it offscreen
// (`--offscreen --scene Main`, 1280 x 720, the middle quality level, frames flat out): the whole
// frame (the game's steps, the map's render, the world behind the menu, the interface) in
// processor time, every thread counted and the main thread alone. Target: no frame over 16 ms of
// processor time on the software rasteriser (the machine should be quiet). One line with the
// target; without an offscreen driver it says so and is skipped.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "OffscreenOptions.h"
#include "TemporaryFolder.h"
#include "data/Prefs.h"
#include "jobs/JobList.h"
#include "platform/app/AppOptions.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "world/OrbitMap.h"

namespace {

constexpr double kFrameTarget = 16.0; ///< ms of processor time, the worst frame

double ClockSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void BM_MenuMapOffscreenFrame(benchmark::State& state)
{
    bench::TemporaryFolder folder;
    engine::AppOptions options = bench::OffscreenOptions("Main", folder.path, 1);
    double worstCpu = 0.0, worstMain = 0.0, cpu = 0.0;
    int frames = 0;
    int64_t mapRenders = 0;
    long mapTriangles = 0;
    int mapDraws = 0;
    {
        engine::Application application(options);
        engine::Log::SetStderrLevel(engine::LogLevel::Warn);
        engine::QualitySettings::SetQualityLevel(3);
        if (!application.Start()) {
            std::printf("menu map: the game does not start offscreen here; its frame figures are skipped\n");
            state.SkipWithError("no offscreen run");
            return;
        }
        engine::Application::SetTargetFrameRate(0);
        for (int i = 0; i < 30; ++i)
            application.Step();
        engine::Scene* scene = engine::SceneManager::Active();
        engine::GameObject* menu = scene ? scene->Find("UI/SettingsPanel") : nullptr;
        engine::GameObject* page = scene ? scene->Find("UI/SettingsPanel/Navigation") : nullptr;
        engine::GameObject* eye = scene ? scene->Find("Assets/MenuNavigation/Orbit/NavCam/MenuNavCam") : nullptr;
        if (!menu || !page || !eye) {
            state.SkipWithError("the game scene has no menu or no map camera");
            return;
        }
        game::Prefs::CurrentCity = "Vancouver";
        menu->SetActive(true);
        page->SetActive(true);
        if (auto* board = page->Get<game::JobList>()) {
            board->SetList();
            if (!board->jobs.empty()) board->ShowJob(board->jobs.front().JobID, false);
        }
        // The map's first renders upload what is new in view.
        for (int i = 0; i < 10; ++i)
            application.Step();
        engine::Camera* mapCamera = eye->Get<engine::Camera>();
        std::vector<engine::SceneRenderer::DrawItem> opaque, transparent;
        engine::SceneRenderer::Collect(
            engine::SceneRenderer::MakeView(*mapCamera, mapCamera->aspect()), opaque, transparent);
        for (const auto* list : { &opaque, &transparent })
            for (const auto& item : *list) {
                ++mapDraws;
                mapTriangles += item.indexCount / 3;
            }
        // Without the map: what the rest of the menu frame costs.
        if (state.range(0) == 0) page->Find("Nav")->SetActive(false);
        engine::GameObject* panel = page->Find("Nav/RawImage");
        game::OrbitMap* map = panel ? panel->Get<game::OrbitMap>() : nullptr;
        const bool panning = state.range(0) == 2 && map;
        const int64_t before = mapCamera->RenderCount();
        float sweep = 40.0f;
        for (auto _ : state) {
            // The player dragging the map: a new view, and so a render, every frame.
            if (panning) {
                if (map->m_orbitX + sweep > map->MaxX || map->m_orbitX + sweep < map->MinX) sweep = -sweep;
                map->LookAt(map->m_orbitX + sweep, map->m_orbitY, map->distance);
            }
            auto start = std::chrono::steady_clock::now();
            const double cpuStart = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const double mainStart = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
            application.Step();
            const double frameMain = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart;
            const double frameCpu = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            worstCpu = std::max(worstCpu, frameCpu);
            worstMain = std::max(worstMain, frameMain);
            cpu += frameCpu;
            ++frames;
        }
        mapRenders = mapCamera->RenderCount() - before;
    }
    state.counters["cpuMsPerFrame"] = 1000.0 * cpu / frames;
    state.counters["worstCpuMs"] = 1000.0 * worstCpu;
    state.counters["worstMainThreadMs"] = 1000.0 * worstMain;
    std::printf("menu map: job board %s its map at 1280 x 720, quality Medium: %.1f ms processor time a frame, worst "
                "%.1f ms (target under %.0f), worst %.1f ms on the main thread; the map rendered %lld times in %d "
                "frames, %d draws and %ld triangles in its view%s\n",
        state.range(0) == 0       ? "without"
            : state.range(0) == 1 ? "with"
                                  : "panning",
        1000.0 * cpu / frames, 1000.0 * worstCpu, kFrameTarget, 1000.0 * worstMain, static_cast<long long>(mapRenders),
        frames, mapDraws, mapTriangles, 1000.0 * worstCpu < kFrameTarget ? "" : "  ** over target **");
}
BENCHMARK(BM_MenuMapOffscreenFrame)
    ->ArgName("map")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(120);

} // namespace
