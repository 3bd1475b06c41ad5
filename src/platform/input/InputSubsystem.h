#pragma once

#include "platform/app/AppSubsystem.h"

namespace engine {

/// Feeds Input from the window's events and marks the frame boundary for its "pressed this
/// frame" states. Steps first (order -100), before the window dispatches the frame's events;
/// runs in headless runs too, where nothing but injected input arrives.
class InputSubsystem final : public AppSubsystem {
public:
    static constexpr int kOrder = -100;

    bool Start(const AppOptions& options) override;
    void PollEvents() override;
    void Shutdown() override;

private:
    int handlerId = 0;
};

} // namespace engine
