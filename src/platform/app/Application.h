#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "platform/app/AppLifecycle.h"
#include "platform/app/AppOptions.h"
#include "platform/app/AppSubsystem.h"
#include "platform/context/Context.h"
#include "platform/time/FixedStepClock.h"
#include "platform/time/FrameLimiter.h"

namespace engine {

/// Runs the game: makes the run's engine context, opens the data folder and the subsystems,
/// loads the first scene and steps frames in a fixed order until the user quits or --frames is
/// reached. The context is current from construction to destruction.
///
/// Frame order: events, background loads, input steps, fixed steps (components, then physics),
/// per-frame steps, routines, late steps, render, deferred destroys, scene changes.
///
/// Pause and quit: a window that loses the focus or is minimised (on Android, the app going to the
/// background) sends every active component OnAppPause(true), and getting it back
/// OnAppPause(false) (see AppLifecycle). Closing the window, Escape (while it quits), SIGINT,
/// SIGTERM, Android's termination and the end of --frames all quit: after the frame, every active
/// component gets OnAppQuit() once, then the outputs are written, the stores closed and Run returns 0.
/// The screen saver is off while a window is open.
class Application {
public:
    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Start, frames, quit. Returns the process exit status.
    int Run();

    /// Start-up without frames: data folder, log, seed, subsystems, first scene.
    [[nodiscard]] bool Start();
    /// One frame. False once the application should stop.
    bool Step();
    /// Quit reports, the scene dump, subsystem shutdown, unloading. Safe to call twice. False when
    /// an output the command line asked for (screenshot, scene dump) could not be written.
    bool Finish();

    /// The running application, or null.
    static Application* Current();
    /// Ends the run after the current frame.
    static void Quit();
    static void SetTargetFrameRate(int fps);
    /// Whether Escape ends the run (after saving, as any quit does). On until a scene that has
    /// its own use for Escape (a pause menu) turns it off.
    static void SetEscapeQuits(bool quits);
    static bool IsHeadless();
    /// Tells every active component that the application was paused (true) or resumed (false).
    static void SendPause(bool paused);
    /// Whether the last report was a pause.
    static bool IsPaused();
    static const AppOptions& Options();

    int64_t FramesRun() const { return framesRun; }
    Context& GetContext() { return *context; }

private:
    void OnWindowEvent(const SDL_Event& event);

    std::unique_ptr<Context> context;
    Context* previousContext = nullptr;
    AppOptions options;
    std::vector<std::unique_ptr<AppSubsystem>> subsystems;
    AppLifecycle lifecycle;
    int windowEventsHandler = 0;
    bool signalsInstalled = false;
    FixedStepClock fixedClock;
    FrameLimiter limiter;
    int64_t framesRun = 0;
    bool quitRequested = false;
    bool escapeQuits = true;
    bool started = false;
    bool startedRunning = false; ///< Start got as far as the first scene
    bool outputsWritten = true;
    bool finished = false;
    std::chrono::steady_clock::time_point lastFrame;
};

} // namespace engine
