#pragma once

#include <functional>

union SDL_Event;

namespace engine {

/// The window's SDL events, handed to whoever listens (input, UI text entry, pause on focus
/// loss) without the window knowing them.
class WindowEvents {
public:
    using Handler = std::function<void(const SDL_Event&)>;
    /// Returns an id for RemoveHandler.
    static int AddHandler(Handler handler);
    static void RemoveHandler(int id);
    /// For the window: delivers one event to every handler.
    static void Dispatch(const SDL_Event& event);
};

} // namespace engine
