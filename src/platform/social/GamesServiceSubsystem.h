#pragma once

#include "platform/app/AppSubsystem.h"

namespace engine {

/// Hands the games service's answers to the main thread once a frame, before the components'
/// steps, in every kind of run (a run that never used the service makes none).
///
/// For developers, LONGHAUL_GAMES_SERVICE_KEYS=1 in the environment signs in at start and
/// opens the service's screens from any scene: F7 the achievements, F8 the leaderboards, F9
/// unlocks the next locked achievement and adds one to each leaderboard's score.
class GamesServiceSubsystem final : public AppSubsystem {
public:
    static constexpr int kOrder = 60;
    static constexpr const char* kKeysVariable = "LONGHAUL_GAMES_SERVICE_KEYS";

    bool Start(const AppOptions& options) override;
    void PollEvents() override;

private:
    void DeveloperKeys();

    bool developerKeys = false;
};

} // namespace engine
