/*
 * Keeps a list of handlers for each context and passes every event to them in the order they were
 * added. Ids count up from 1 and are not handed out again, so removing a stale id does nothing.
 */
#include "platform/app/WindowEvents.h"

#include <algorithm>
#include <vector>

#include "platform/context/Context.h"

namespace engine {

namespace {
struct Registry {
    int nextId = 1;
    std::vector<std::pair<int, WindowEvents::Handler>> handlers;
};
Registry& TheRegistry()
{
    return Context::Current().Get<Registry>();
}
} // namespace

int WindowEvents::AddHandler(Handler handler)
{
    Registry& registry = TheRegistry();
    registry.handlers.emplace_back(registry.nextId, std::move(handler));
    return registry.nextId++;
}

void WindowEvents::RemoveHandler(int id)
{
    auto& handlers = TheRegistry().handlers;
    handlers.erase(
        std::remove_if(handlers.begin(), handlers.end(), [&](auto& h) { return h.first == id; }), handlers.end());
}

void WindowEvents::Dispatch(const SDL_Event& event)
{
    // Loops over a copy, so a handler may add or remove handlers while it runs; one removed
    // meanwhile still gets this event.
    auto handlers = TheRegistry().handlers;
    for (auto& [id, handler] : handlers)
        handler(event);
}

} // namespace engine
