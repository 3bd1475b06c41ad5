#pragma once

union SDL_Event;

namespace engine {

/// What the operating system's reports mean to the game: pause, resume or quit.
///
/// Desktop: a window that loses the input focus, or is minimised or hidden, pauses; it resumes
/// once it is both focused and shown again. Android: SDL_APP_WILLENTERBACKGROUND pauses,
/// SDL_APP_DIDENTERFOREGROUND resumes. Closing the window (SDL_QUIT) and SDL_APP_TERMINATING
/// quit, as SIGINT and SIGTERM do (see InstallSignalHandlers). Pause and resume are reported on
/// changes only: losing the focus and then being minimised is one pause.
class AppLifecycle {
public:
    enum class Report { None, Pause, Resume, Quit };

    /// What one event changes.
    Report Handle(const SDL_Event& event);
    bool Paused() const { return paused; }

    /// Makes SIGINT and SIGTERM ask the main loop to quit (TakeQuitSignal) instead of ending the
    /// process, so the quit reports run and the stores close; a second signal while the first
    /// waits ends the process at once. Restore puts the handlers back as they were.
    static void InstallSignalHandlers();
    static void RestoreSignalHandlers();
    /// The signal that asked for a quit (SIGINT, SIGTERM), the first time it is asked; else 0.
    static int TakeQuitSignal();

private:
    Report Update();

    bool focused = true;
    bool shown = true;
    bool foreground = true;
    bool paused = false;
};

} // namespace engine
