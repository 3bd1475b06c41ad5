// The processor's cost of the game's interface in one frame of the real game scene "Main",
// headless: the dashboard (rev counter, speed, gear, clock, fuel and damage rings, the buttons)
// and the touch controls, with the readouts changing every frame as they would at speed. One
// frame is the readouts' update, the layout of every active element and the build of the
// interface's draw batch (vertices and draw calls; the GPU's part is not counted). Target: under
// 0.3 ms a frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "TemporaryFolder.h"
#include "data/Prefs.h"
#include "driving/Vdx_DashboardInputs.h"
#include "platform/app/Application.h"
#include "platform/context/Context.h"
#include "platform/context/ContextScope.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Stores.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/vehicle/TruckController.h"

namespace {

constexpr double kHudTargetMs = 0.3;
constexpr float kFrame = 1.0f / 60.0f;

using Clock = std::chrono::steady_clock;

/// A player past the tutorial, so nothing covers the dashboard.
void SavePastTheTutorial(const std::filesystem::path& dataDir)
{
    engine::Context context;
    engine::ContextScope scope(context);
    if (!engine::Stores::Open(dataDir)) return;
    game::Prefs::FirstRun = false;
    engine::Stores::Close();
}

void BM_HudFrame(benchmark::State& state)
{
    bench::TemporaryFolder data;
    SavePastTheTutorial(data.path);
    engine::AppOptions options;
    options.headless = true;
    options.scene = "Main";
    options.dt = kFrame;
    options.seed = 7;
    options.touch = true; // the phone's interface: pedals, steering and gear buttons as well
    options.dataDir = data.path;
    engine::Application application(options);
    engine::Log::SetStderrLevel(engine::LogLevel::Warn);
    if (!application.Start()) {
        state.SkipWithError("the Main scene did not start headless");
        return;
    }
    application.Step();
    engine::Scene* main = nullptr;
    for (engine::Scene* scene : engine::SceneManager::LiveScenes())
        if (!main && scene->Find("UI/DashBoard")) main = scene;
    if (!main) {
        state.SkipWithError("Main has no dashboard");
        return;
    }
    // The player presses the start shot's button; the dashboard comes in piece by piece, and
    // after ten seconds everything is on screen.
    if (engine::GameObject* start = main->Find("UI/StartEngine000/Button"))
        if (auto* button = start->Get<engine::Button>(); button && start->activeInHierarchy()) button->onClick.Invoke();
    for (int frame = 0; frame < 600; ++frame)
        application.Step();
    auto* board = main->Find("UI/DashBoard")->Get<game::Vdx_DashboardInputs>();
    engine::TruckController* truck = board ? board->currentCarController.get() : nullptr;
    if (!truck) {
        state.SkipWithError("no dashboard readouts bound to a truck in Main");
        return;
    }

    engine::UiFrame frame;
    engine::UiDrawList list;
    int tick = 0;
    double total = 0.0;
    for (auto _ : state) {
        ++tick;
        // Speed, revs and gear move every frame, so every readout is laid out again.
        truck->speed = static_cast<float>(tick % 120);
        truck->engineRPM = 600.0f + static_cast<float>(tick % 1900);
        truck->currentGear = tick % 12;
        auto start = Clock::now();
        board->GetValues();
        if (tick % 70 == 0) board->GetValues2();
        frame.Build();
        engine::UiMeshBuilder(list).Build(frame);
        benchmark::DoNotOptimize(list.vertices.data());
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double ms = 1000.0 * total / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["elements"] = static_cast<double>(frame.entries().size());
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["drawCalls"] = static_cast<double>(list.commands.size());
    std::printf("hud: Main frame's interface %.3f ms, %zu elements, %zu vertices, %zu draw calls (target %.1f ms)%s\n",
        ms, frame.entries().size(), list.vertices.size(), list.commands.size(), kHudTargetMs,
        ms <= kHudTargetMs ? "" : "  ** over target **");
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3000);

} // namespace
