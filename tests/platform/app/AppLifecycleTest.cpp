/*
 * Checks how SDL events and process signals become pause, resume and quit reports. Two tests feed
 * a bare AppLifecycle and read what Handle returns; the others run a whole Application and read
 * what reached a component in its scene. That component writes to a log shared between runs, which
 * is filtered down to the application reports. A run goes through Start, then Step until it
 * returns false, then Finish, and the quit report is checked after Finish.
 */
#include "platform/app/AppLifecycle.h"

#include <csignal>

#include <SDL2/SDL.h>
#include <gmock/gmock.h>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/ProbeComponents.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

using engine::Application;
using engine::AppLifecycle;
using engine::AppOptions;
using Report = engine::AppLifecycle::Report;
using testing::ElementsAre;
using testing_support::ProbeLog;

namespace {

SDL_Event WindowEvent(SDL_WindowEventID id)
{
    // Zeroing the whole union first keeps the fields that are not set here from holding stray
    // values.
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

SDL_Event Event(SDL_EventType type)
{
    SDL_Event event {};
    event.type = type;
    return event;
}

TEST(AppLifecycle, FocusAndMinimisingPauseUntilBothAreBack)
{
    AppLifecycle lifecycle;
    struct Step {
        SDL_Event event;
        Report report; // what the step reports
    };
    // The steps are fed in order to one lifecycle, so each expectation depends on those before it.
    // A report marks a change of the overall state: losing focus pauses, minimising on top adds
    // nothing, and resuming waits until both causes are gone. Hiding and showing the window count
    // as a cause too.
    const Step steps[] = {
        { WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), Report::None }, // a window starts focused
        { WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), Report::Pause },
        { WindowEvent(SDL_WINDOWEVENT_MINIMIZED), Report::None }, // already paused
        { WindowEvent(SDL_WINDOWEVENT_RESTORED), Report::None }, // still without the focus
        { WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), Report::Resume },
        { WindowEvent(SDL_WINDOWEVENT_MINIMIZED), Report::Pause },
        { WindowEvent(SDL_WINDOWEVENT_RESTORED), Report::Resume },
        { WindowEvent(SDL_WINDOWEVENT_MOVED), Report::None },
        { WindowEvent(SDL_WINDOWEVENT_HIDDEN), Report::Pause },
        { WindowEvent(SDL_WINDOWEVENT_SHOWN), Report::Resume },
    };
    // The event id is a Uint8, which would print as a character, hence the cast to int.
    for (const Step& step : steps)
        EXPECT_EQ(lifecycle.Handle(step.event), step.report) << int(step.event.window.event);
    EXPECT_FALSE(lifecycle.Paused());
}

TEST(AppLifecycle, AndroidsBackgroundPausesAndItsTerminationQuits)
{
    AppLifecycle lifecycle;
    // Of the two background events the first one pauses, and of the two foreground events the
    // second one resumes, so the pause covers the whole transition.
    EXPECT_EQ(lifecycle.Handle(Event(SDL_APP_WILLENTERBACKGROUND)), Report::Pause);
    EXPECT_TRUE(lifecycle.Paused());
    EXPECT_EQ(lifecycle.Handle(Event(SDL_APP_DIDENTERBACKGROUND)), Report::None);
    EXPECT_EQ(lifecycle.Handle(Event(SDL_APP_WILLENTERFOREGROUND)), Report::None);
    EXPECT_EQ(lifecycle.Handle(Event(SDL_APP_DIDENTERFOREGROUND)), Report::Resume);
    EXPECT_EQ(lifecycle.Handle(Event(SDL_APP_TERMINATING)), Report::Quit);
    // Quit is reported again for a second quitting event; delivering it to components just once is
    // not the lifecycle's doing.
    EXPECT_EQ(lifecycle.Handle(Event(SDL_QUIT)), Report::Quit);
    EXPECT_EQ(lifecycle.Handle(Event(SDL_KEYDOWN)), Report::None);
}

/// A headless run of EngineCheck with a Probe "Watcher" added once it has started.
class RunningApplication {
public:
    // The tests that end a run by signal or event pass -1 for frames, so no frame count ends it
    // first.
    explicit RunningApplication(int64_t frames, bool offscreen = false)
    {
        options.headless = !offscreen;
        options.offscreen = offscreen;
        options.width = 320;
        options.height = 180;
        options.frames = frames;
        options.dt = 1.0f / 60.0f;
        options.scene = "EngineCheck";
        options.dataDir = data.Path();
        app = std::make_unique<Application>(options);
    }

    bool Start()
    {
        if (!app->Start()) return false;
        // The probe can be added only after Start has succeeded, since it goes into the active
        // scene.
        engine::SceneManager::Active()->CreateObject("Watcher")->Add<testing_support::Probe>();
        return true;
    }

    /// The Watcher's application reports so far.
    static std::vector<std::string> Reports()
    {
        std::vector<std::string> reports;
        // Reads the shared log, not one belonging to this run, so reports from an earlier run stay
        // in it until it is cleared.
        for (const std::string& step : ProbeLog())
            if (step == "Watcher:pause" || step == "Watcher:resume" || step == "Watcher:quit") reports.push_back(step);
        return reports;
    }

    // Members are destroyed in reverse order, so the application goes before the temporary folder
    // it was pointed at.
    testing_support::TempDir data;
    AppOptions options;
    std::unique_ptr<Application> app;
};

TEST(AppLifecycle, TheEndOfFramesIsAQuitDeliveredOnce)
{
    RunningApplication run(3);
    ASSERT_TRUE(run.Start());
    // Step returns false once the three frames are used up, which ends the loop.
    while (run.app->Step()) { }
    EXPECT_EQ(run.app->FramesRun(), 3);
    EXPECT_TRUE(run.app->Finish());
    // The second Finish must succeed as well, yet add no second quit to the log checked below.
    EXPECT_TRUE(run.app->Finish());
    EXPECT_THAT(RunningApplication::Reports(), ElementsAre("Watcher:quit"));
}

TEST(AppLifecycle, SigtermEndsTheRunAfterTheQuitReports)
{
    for (int signal : { SIGTERM, SIGINT }) {
        // Clears what the SIGTERM pass logged; otherwise the SIGINT pass would find two quits.
        ProbeLog().clear();
        RunningApplication run(-1);
        ASSERT_TRUE(run.Start());
        EXPECT_TRUE(run.app->Step());
        engine::LogCapture capture;
        // raise returns after the handler has run, so the empty log checked next shows that the
        // handler itself delivers nothing.
        std::raise(signal);
        EXPECT_THAT(RunningApplication::Reports(), testing::IsEmpty()) << "the handler only leaves a note";
        EXPECT_FALSE(run.app->Step()) << "the main loop saw the signal";
        EXPECT_EQ(capture.Count(signal == SIGTERM ? "app: SIGTERM received; quitting" : "app: SIGINT received"), 1u);
        EXPECT_TRUE(run.app->Finish());
        EXPECT_THAT(RunningApplication::Reports(), ElementsAre("Watcher:quit"));
    }
    // The handlers are put back: a signal now would end this test program, so only look.
    struct sigaction now { };
    // A null new action makes sigaction report the current handler without changing it. The runs
    // above have been finished and destroyed by now.
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(AppLifecycle, WindowEventsFromSdlReachOnAppPause)
{
    if (testing_support::kSanitized) GTEST_SKIP() << "the window's GL driver leaves a one-time allocation";
    // The second argument turns headless off and offscreen on, so there is a window and SDL's own
    // event queue feeds the run.
    RunningApplication run(-1, true);
    ASSERT_TRUE(run.Start()) << "an offscreen window is needed";
    EXPECT_TRUE(run.app->Step());
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE) << "the screen never sleeps while the game runs";
    EXPECT_THAT(RunningApplication::Reports(), testing::IsEmpty());

    auto push = [](SDL_WindowEventID id) {
        SDL_Event event = WindowEvent(id);
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    // Both events are handled in a single step and must give one pause, not two.
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(run.app->Step());
    EXPECT_THAT(RunningApplication::Reports(), ElementsAre("Watcher:pause"));
    EXPECT_TRUE(Application::IsPaused());
    // Restoring comes first and is not enough alone; the focus event after it completes the
    // resume, so one report is added.
    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(run.app->Step()) << "a pause does not end the run";
    EXPECT_THAT(RunningApplication::Reports(), ElementsAre("Watcher:pause", "Watcher:resume"));

    SDL_Event close = Event(SDL_QUIT);
    SDL_PushEvent(&close);
    EXPECT_FALSE(run.app->Step()) << "closing the window quits";
    EXPECT_TRUE(run.app->Finish());
    EXPECT_THAT(RunningApplication::Reports(), ElementsAre("Watcher:pause", "Watcher:resume", "Watcher:quit"));
}

} // namespace
