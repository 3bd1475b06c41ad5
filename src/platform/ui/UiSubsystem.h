#pragma once

#include <memory>

#include "platform/app/AppSubsystem.h"
#include "platform/ui/UiRenderer.h"

namespace engine {

/// Runs the interface in the frame loop: its events right after the window's (order 10, so the
/// frame's input is in), and its drawing as an overlay when there is a window. Headless runs
/// get the events and layout but no drawing.
class UiSubsystem final : public AppSubsystem {
public:
    static constexpr int kOrder = 10;
    static constexpr int kOverlayLayer = 0;

    bool Start(const AppOptions& options) override;
    void PollEvents() override;
    void Shutdown() override;

private:
    std::unique_ptr<UiRenderer> renderer;
};

} // namespace engine
