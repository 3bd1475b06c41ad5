#include "platform/app/Application.h"

#include <cassert>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <malloc.h>

#include <SDL2/SDL.h>

#include "platform/app/CommandLineGroup.h"
#include "platform/app/StateHash.h"
#include "platform/app/WindowEvents.h"
#include "platform/audio/AudioClips.h"
#include "platform/context/ContextScope.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/store/Stores.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

/// Which application drives the current context, if any.
struct RunningApplication {
    Application* application = nullptr;
};

Application* Running()
{
    Context* context = Context::CurrentOrNull();
    return context ? context->Get<RunningApplication>().application : nullptr;
}

/// One malloc arena for the whole process. The collision trees of the world are built on worker
/// threads while the scene loads; with an arena of their own each, they could not reuse what
/// the world's builders had freed on the main thread, and that stayed resident beside them
/// (some ten megabytes of a headless run's peak). Headless runs only: the renderer orders
/// draws of equal standing by their addresses, so where memory comes from moves a few pixels
/// of a picture, and pictures must stay as they were.
void OneMallocArena()
{
#ifdef __GLIBC__
    static const bool once = [] { return mallopt(M_ARENA_MAX, 1) == 1; }();
    (void)once;
#endif
}

} // namespace

Application::Application(AppOptions options)
    : context(std::make_unique<Context>())
    , options(std::move(options))
{
    previousContext = context->MakeCurrent();
    context->Get<RunningApplication>().application = this;
    limiter.SetTargetFrameRate(60);
}

Application::~Application()
{
    {
        ContextScope scope(*context);
        Finish();
        context->Get<RunningApplication>().application = nullptr;
    }
    context.reset();
    Context::SetCurrent(previousContext);
}

Application* Application::Current() { return Running(); }

void Application::Quit()
{
    if (Application* current = Running()) current->quitRequested = true;
}

void Application::SetEscapeQuits(bool quits)
{
    if (Application* current = Running()) current->escapeQuits = quits;
}

void Application::SetTargetFrameRate(int fps)
{
    if (Application* current = Running()) current->limiter.SetTargetFrameRate(fps);
}

bool Application::IsHeadless()
{
    Application* current = Running();
    return current && current->options.headless;
}

const AppOptions& Application::Options()
{
    static const AppOptions kDefaults;
    Application* current = Running();
    return current ? current->options : kDefaults;
}

void Application::SendPause(bool paused)
{
    for (Scene* scene : SceneManager::LiveScenes())
        scene->SendAppPause(paused);
}

bool Application::IsPaused()
{
    Application* current = Running();
    return current && current->lifecycle.Paused();
}

void Application::OnWindowEvent(const SDL_Event& event)
{
    switch (lifecycle.Handle(event)) {
    case AppLifecycle::Report::Pause:
        Log::Info("app: paused");
        SendPause(true);
        break;
    case AppLifecycle::Report::Resume:
        Log::Info("app: resumed");
        SendPause(false);
        break;
    case AppLifecycle::Report::Quit:
        quitRequested = true;
        break;
    case AppLifecycle::Report::None:
        break;
    }
}

bool Application::Start()
{
    if (started) return startedRunning;
    started = true;
    // From here on SIGINT and SIGTERM quit as closing the window does; SDL is told to leave them alone.
    AppLifecycle::InstallSignalHandlers();
    signalsInstalled = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (options.headless) OneMallocArena();
    if (!options.assetDir.empty()) Paths::SetAssetDir(options.assetDir);
    // The scene is known before anything opens: a wrong name must not open a window, a sound
    // device or the save first.
    std::string scene = options.scene;
    if (scene.empty() && !SceneManager::BuildList().empty()) scene = SceneManager::BuildList().front();
    if (auto missing = SceneManager::CheckScene(scene); !missing) {
        Log::Error("app: {}", missing.error());
        return false;
    }
    if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
    {
        // The store lock comes before the log: a second game on the folder is refused here and
        // must not empty the running one's log. What the stores said on the way goes into it.
        LogCapture opening;
        // Without its saved state the game must not run: it would overwrite the player's progress.
        if (auto opened = Stores::Open(Paths::DataDir()); !opened) return false;
        // The log of a long drive stays readable after the next two starts.
        Log::KeepEarlierRuns(Paths::DataDir() / "longhaul.log", 2);
        Log::OpenFile(Paths::DataDir() / "longhaul.log", &opening);
    }
    for (const auto& group : options.commandLineGroups)
        group->Apply(*context);
    if (options.seed)
        Random::Seed(*options.seed);
    else
        Random::SeedFromTime();
    Time::Reset();
    Screen::SetWindowSize(options.width, options.height);
    if (auto layers = Paths::Asset("config/layers.json"); std::filesystem::exists(layers))
        (void)Layers::LoadConfig(layers);

    windowEventsHandler = WindowEvents::AddHandler([this](const SDL_Event& event) { OnWindowEvent(event); });
    for (AppSubsystem::Factory factory : AppSubsystem::Factories()) {
        std::unique_ptr<AppSubsystem> subsystem = factory(options);
        if (!subsystem) continue;
        if (!subsystem->Start(options)) return false;
        subsystems.push_back(std::move(subsystem));
    }
    if (!options.headless && subsystems.empty()) Log::Warn("app: this build has no window yet; running without one");
    // The screen never sleeps while the game runs.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();

    // The truck's sounds are synthesised beside the load, not one after another as the truck is
    // placed in the first frame. Headless only: their allocations, made while the world is
    // built, would move the world's meshes in memory and so, through the renderer's ordering
    // by address, a few pixels of a picture from run to run.
    if (options.headless) AudioClips::Prepare(AudioClips::kTruckSounds);
    auto loaded = SceneManager::LoadNow(scene);
    if (!loaded) {
        Log::Error("{}", loaded.error());
        return false;
    }
    lastFrame = std::chrono::steady_clock::now();
    startedRunning = true;
    return true;
}

bool Application::Step()
{
    float realSeconds = options.dt;
    auto now = std::chrono::steady_clock::now();
    if (realSeconds <= 0.0f) realSeconds = std::chrono::duration<float>(now - lastFrame).count();
    lastFrame = now;
    Time::BeginFrame(realSeconds);

    for (auto& subsystem : subsystems)
        subsystem->PollEvents();
    if (int signal = AppLifecycle::TakeQuitSignal()) {
        Log::Info("app: {} received; quitting", signal == SIGINT ? "SIGINT" : "SIGTERM");
        quitRequested = true;
    }
    SceneManager::Update();
    // The frame's input goes to the components before the physics steps, so a key pressed in
    // this frame moves the truck in this frame.
    for (Scene* scene : SceneManager::LiveScenes())
        scene->Input();

    int fixedSteps = fixedClock.Advance(Time::Delta(), Time::FixedStep());
    // The loading frame takes the first physics step even when its own time is shorter than a
    // step (a headless 1/60 s against steps of 0.02 s): the first step's one-time work (the
    // truck entering its map zones, the first write of the saved state, the first contacts)
    // falls in the loading frame, not in the first frame of play. The next frame pays it back.
    if (framesRun == 0 && fixedSteps == 0 && Time::Delta() > 0.0f && Time::FixedStep() > 0.0f) {
        fixedClock.StepEarly(Time::FixedStep());
        fixedSteps = 1;
    }
    for (int i = 0; i < fixedSteps; ++i) {
        Time::SetInFixedStep(true);
        for (Scene* scene : SceneManager::LiveScenes())
            scene->FixedStep();
        for (auto& subsystem : subsystems)
            subsystem->FixedStep();
        Time::SetInFixedStep(false);
    }
    for (Scene* scene : SceneManager::LiveScenes())
        scene->Frame();
    RoutineScheduler::Main().Tick();
    for (Scene* scene : SceneManager::LiveScenes())
        scene->LateFrame();
    for (auto& subsystem : subsystems)
        subsystem->Render();

    for (Scene* scene : SceneManager::LiveScenes())
        scene->FlushDestroys();
    Templates::Storage().FlushDestroys();
    SceneManager::EndOfFrame();

    ++framesRun;
    for (auto& subsystem : subsystems)
        if (subsystem->WantsQuit()) quitRequested = true;
    if (escapeQuits && Input::GetKeyDown(SDLK_ESCAPE)) quitRequested = true;
    if (options.frames >= 0 && framesRun >= options.frames) quitRequested = true;
    // A headless run is a simulation: it runs as fast as the processor allows.
    if (!options.headless && !quitRequested) limiter.SleepUntilNextFrame();
    return !quitRequested;
}

bool Application::Finish()
{
    if (!started || finished) return outputsWritten;
    finished = true;
    if (options.printStateHash) {
        // The state the last frame left, before the quit reports change anything.
        std::printf("state hash: %016" PRIx64 "\n", StateHash::Compute());
        std::fflush(stdout);
    }
    for (Scene* scene : SceneManager::LiveScenes())
        scene->SendAppQuit();
    for (auto& subsystem : subsystems)
        if (!subsystem->Finish(options)) outputsWritten = false;
    if (!options.dumpScene.empty()) {
        if (auto written = SceneDump::WriteFile(options.dumpScene, options.dumpMeshes); !written) {
            Log::Error("app: {}", written.error());
            outputsWritten = false;
        }
    }
    SceneManager::UnloadAll();
    Templates::Clear();
    Stores::Close();
    for (auto it = subsystems.rbegin(); it != subsystems.rend(); ++it)
        (*it)->Shutdown();
    subsystems.clear();
    if (windowEventsHandler) WindowEvents::RemoveHandler(windowEventsHandler);
    windowEventsHandler = 0;
    if (signalsInstalled) AppLifecycle::RestoreSignalHandlers();
    signalsInstalled = false;
    // A start that failed has said why in its one line.
    if (startedRunning) Log::Info("app: stopped after {} frames", framesRun);
    Log::CloseFile();
    return outputsWritten;
}

int Application::Run()
{
    if (!Start()) {
        Finish();
        return 1;
    }
    while (Step()) { }
    return Finish() ? 0 : 1;
}

} // namespace engine
