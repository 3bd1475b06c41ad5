#include "platform/ui/UiSubsystem.h"

#include "platform/ui/EventSystem.h"

namespace engine {

namespace {
const bool registered = [] {
    AppSubsystem::RegisterFactory(UiSubsystem::kOrder,
        [](const AppOptions&) -> std::unique_ptr<AppSubsystem> { return std::make_unique<UiSubsystem>(); });
    return true;
}();
} // namespace

bool UiSubsystem::Start(const AppOptions& options)
{
    EventSystem::Reset();
    if (!options.headless) {
        renderer = std::make_unique<UiRenderer>();
        RenderOverlay::Register(renderer.get(), kOverlayLayer);
    }
    return true;
}

void UiSubsystem::PollEvents() { EventSystem::Process(); }

void UiSubsystem::Shutdown()
{
    EventSystem::Reset();
    if (renderer) {
        RenderOverlay::Unregister(renderer.get());
        // The window shuts down after this (lower order), so its context is still current.
        renderer->Release();
        renderer.reset();
    }
}

} // namespace engine
