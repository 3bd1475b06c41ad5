#pragma once

#include <chrono>
#include <memory>
#include <vector>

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
    /// Quit reports, the scene dump, subsystem shutdown, unloading. Safe to call twice.
    void Finish();

    /// The running application, or null.
    static Application* Current();
    /// Ends the run after the current frame.
    static void Quit();
    static void SetTargetFrameRate(int fps);
    static bool IsHeadless();
    /// Tells every component that the application was paused (true) or resumed (false).
    static void SendPause(bool paused);
    static const AppOptions& Options();

    int64_t FramesRun() const { return framesRun; }
    Context& GetContext() { return *context; }

private:
    std::unique_ptr<Context> context;
    Context* previousContext = nullptr;
    AppOptions options;
    std::vector<std::unique_ptr<AppSubsystem>> subsystems;
    FixedStepClock fixedClock;
    FrameLimiter limiter;
    int64_t framesRun = 0;
    bool quitRequested = false;
    bool started = false;
    bool finished = false;
    std::chrono::steady_clock::time_point lastFrame;
};

} // namespace engine
