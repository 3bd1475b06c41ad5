#pragma once

#include <memory>
#include <vector>

#include "platform/app/AppOptions.h"

namespace engine {

/// A facility the frame loop drives besides the scenes: the window and its events, the
/// renderer, audio, physics. Each registers a factory; the application makes the ones that
/// apply to the run (a headless run skips window, GL and audio) and calls them in frame order.
class AppSubsystem {
public:
    virtual ~AppSubsystem() = default;

    /// False ends the start-up with the line the subsystem logged.
    virtual bool Start(const AppOptions& options) = 0;
    /// Input and window events, before any step of the frame.
    virtual void PollEvents() { }
    /// After the components' fixed steps, once per fixed step (physics goes here).
    virtual void FixedStep() { }
    /// After the late steps: draw the frame.
    virtual void Render() { }
    /// After the last frame, before scenes are unloaded (screenshots go here). False when an
    /// output the command line asked for could not be written (the subsystem logged one line).
    [[nodiscard]] virtual bool Finish(const AppOptions& /*options*/) { return true; }
    virtual void Shutdown() { }
    /// Whether the user asked to quit (window closed).
    virtual bool WantsQuit() const { return false; }

    using Factory = std::unique_ptr<AppSubsystem> (*)(const AppOptions& options);
    /// Factories return null when the subsystem does not apply to a run (headless, say).
    /// Lower `order` starts first and steps first.
    static void RegisterFactory(int order, Factory factory);
    static std::vector<Factory> Factories();
};

} // namespace engine
