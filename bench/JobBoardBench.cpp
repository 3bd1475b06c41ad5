// Opening the in-game menu and the job board in the real game scene, as the player does it with
// the pause button, the board's list button and the menu's close button, five times over: the
// worst frame's processor time on the main thread over all the opening and closing (target
// 16 ms, a frame at 60 frames a second). The first opening builds the city's list; the later
// ones find it built. Headless, and offscreen at 1280 x 720 where there is GL (there the frame
// itself, drawn by the software rasteriser, is printed beside it for comparison).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "data/Prefs.h"
#include "driving/Init.h"
#include "platform/app/AppOptions.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"

namespace {

constexpr double kFrameTarget = 16.0; ///< ms of processor time
constexpr int kOpenings = 5;

double ThreadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

/// Presses the button at `path` of the active scene; false when it is not there to press.
bool Press(const std::string& path)
{
    engine::Scene* scene = engine::SceneManager::Active();
    engine::GameObject* object = scene ? scene->Find(path) : nullptr;
    auto* button = object ? object->Get<engine::Button>() : nullptr;
    if (!button || !object->activeInHierarchy()) return false;
    button->onClick.Invoke();
    return true;
}

/// The board's list button, unless the menu came back on the list it showed last time.
void OpenTheList()
{
    engine::Scene* scene = engine::SceneManager::Active();
    engine::GameObject* list = scene ? scene->Find("UI/SettingsPanel/Navigation/Jobs") : nullptr;
    if (list && list->activeInHierarchy()) return;
    if (!Press("UI/SettingsPanel/Navigation/Panel/NoJob/Button"))
        std::printf("job board: neither the list nor its button is on screen\n");
}

void BM_JobBoardOpenAndClose(benchmark::State& state)
{
    const bool offscreen = state.range(0) != 0;
    bench::TemporaryFolder folder;
    engine::AppOptions options;
    options.scene = "Main";
    options.headless = !offscreen;
    options.offscreen = offscreen;
    options.dt = 1.0f / 60.0f;
    options.seed = 1;
    options.dataDir = folder.path;
    double worst = 0.0, worstFirst = 0.0, total = 0.0;
    int frames = 0;
    std::string worstWhat;
    {
        engine::Application application(options);
        engine::Log::SetStderrLevel(engine::LogLevel::Warn);
        if (!application.Start()) {
            std::printf(
                "job board: the game scene does not start %s here; skipped\n", offscreen ? "offscreen" : "headless");
            state.SkipWithError("no run");
            return;
        }
        engine::Application::SetTargetFrameRate(0);
        // The start shot: the engine started, the driving camera takes over, the city is known.
        for (int i = 0; i < 3; ++i)
            application.Step();
        (void)Press("UI/StartEngine000/Button");
        for (int i = 0; i < 8 * 60; ++i)
            application.Step();
        if (std::string(game::Prefs::CurrentCity).empty()) std::printf("job board: the truck is in no city\n");

        // One frame with `press` done in it (before the frame's steps, as the input would be).
        std::vector<double> openingWorst(kOpenings, 0.0);
        int opening = 0;
        auto frame = [&](const char* what, const std::string& press, bool first) {
            const double start = ThreadSeconds();
            if (press == "list")
                OpenTheList();
            else if (!press.empty() && !Press(press))
                std::printf("job board: %s is not on screen\n", press.c_str());
            application.Step();
            const double ms = 1000.0 * (ThreadSeconds() - start);
            total += ms;
            ++frames;
            if (first) worstFirst = std::max(worstFirst, ms);
            openingWorst[static_cast<size_t>(opening)] = std::max(openingWorst[static_cast<size_t>(opening)], ms);
            if (ms > worst) {
                worst = ms;
                worstWhat = what;
            }
        };
        // The same frames without the menu, for comparison: the drive as it runs before it opens.
        double driveWorst = 0.0, driveTotal = 0.0;
        for (int i = 0; i < 60; ++i) {
            const double start = ThreadSeconds();
            application.Step();
            const double ms = 1000.0 * (ThreadSeconds() - start);
            driveWorst = std::max(driveWorst, ms);
            driveTotal += ms;
        }
        std::printf("job board: the drive without the menu, worst frame %.2f ms, mean %.2f ms\n", driveWorst,
            driveTotal / 60.0);
        state.counters["driveWorstFrameMs"] = driveWorst;
        for (auto _ : state) {
            for (opening = 0; opening < kOpenings; ++opening) {
                const bool first = opening == 0;
                frame("the menu opening", "UI/Pause", first);
                for (int i = 0; i < 5; ++i)
                    frame("the menu open", "", first);
                frame("the job list opening", "list", first);
                for (int i = 0; i < 10; ++i)
                    frame("the job list open", "", first);
                frame("the menu closing", "UI/SettingsPanel/Header/Close", first);
                for (int i = 0; i < 30; ++i)
                    frame("time easing back", "", first);
            }
        }
        for (int i = 0; i < kOpenings; ++i)
            std::printf("job board: opening %d, worst frame %.2f ms\n", i + 1, openingWorst[static_cast<size_t>(i)]);
    }
    state.counters["worstFrameMs"] = worst;
    state.counters["firstOpeningWorstMs"] = worstFirst;
    state.counters["meanFrameMs"] = total / std::max(1, frames);
    std::printf("job board (%s): worst frame %.2f ms of processor time (%s; target under %.0f ms), worst of the first "
                "opening %.2f ms, mean %.2f ms over %d frames%s\n",
        offscreen ? "offscreen 1280 x 720" : "headless", worst, worstWhat.c_str(), kFrameTarget, worstFirst,
        total / std::max(1, frames), frames, worst < kFrameTarget ? "" : "  ** over target **");
}
BENCHMARK(BM_JobBoardOpenAndClose)->ArgName("offscreen")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
