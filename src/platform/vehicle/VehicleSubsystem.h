#pragma once

#include "platform/app/AppSubsystem.h"

namespace engine {

/// Reads the vehicle package's global settings at start and sets the game's fixed step from
/// them. Runs in every kind of run, headless included.
class VehicleSubsystem final : public AppSubsystem {
public:
    static constexpr int kOrder = -50;

    bool Start(const AppOptions& options) override;
};

} // namespace engine
