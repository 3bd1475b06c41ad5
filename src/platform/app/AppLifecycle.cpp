#include "platform/app/AppLifecycle.h"

#include <atomic>
#include <csignal>

#include <SDL2/SDL.h>

namespace engine {

namespace {

// The one piece of process-wide mutable state in the engine: a signal handler cannot reach the
// run's context, so it only leaves the signal's number here for the main loop to take.
std::atomic<int> quitSignal { 0 };
std::atomic<bool> quitTaken { false }; // the main loop has seen quitSignal
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

using Handler = void (*)(int);
Handler previousInt = SIG_DFL;
Handler previousTerm = SIG_DFL;
int installed = 0;

void OnQuitSignal(int number)
{
    int expected = 0;
    if (quitSignal.compare_exchange_strong(expected, number)) return;
    // Asked twice: the player means it (the first quit may be stuck). Both calls are
    // async-signal-safe.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

} // namespace

void AppLifecycle::InstallSignalHandlers()
{
    if (installed++ > 0) return;
    quitSignal = 0;
    quitTaken = false;
    previousInt = std::signal(SIGINT, OnQuitSignal);
    previousTerm = std::signal(SIGTERM, OnQuitSignal);
}

void AppLifecycle::RestoreSignalHandlers()
{
    if (installed == 0 || --installed > 0) return;
    std::signal(SIGINT, previousInt == SIG_ERR ? SIG_DFL : previousInt);
    std::signal(SIGTERM, previousTerm == SIG_ERR ? SIG_DFL : previousTerm);
}

int AppLifecycle::TakeQuitSignal()
{
    // The signal stays recorded, so that a second one still ends the process at once.
    int signal = quitSignal.load();
    if (signal == 0 || quitTaken.exchange(true)) return 0;
    return signal;
}

AppLifecycle::Report AppLifecycle::Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        return Report::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
        foreground = false;
        return Update();
    case SDL_APP_DIDENTERFOREGROUND:
        foreground = true;
        return Update();
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            shown = false;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            shown = true;
            break;
        default:
            return Report::None;
        }
        return Update();
    default:
        return Report::None;
    }
}

AppLifecycle::Report AppLifecycle::Update()
{
    bool now = !(focused && shown && foreground);
    if (now == paused) return Report::None;
    paused = now;
    return paused ? Report::Pause : Report::Resume;
}

} // namespace engine
