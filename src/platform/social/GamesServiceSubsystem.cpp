/*
 * Ties the games service to the app's run. A static initializer registers a factory for the
 * subsystem before main runs; Start reads the developer switch once, and PollEvents then handles
 * the keys, if they are on, and delivers the answers that have arrived.
 */
#include "platform/social/GamesServiceSubsystem.h"

#include <cstdlib>
#include <string_view>

#include <SDL_keycode.h>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/social/GamesService.h"

namespace engine {

namespace {
const bool registered = [] {
    AppSubsystem::RegisterFactory(GamesServiceSubsystem::kOrder,
        [](const AppOptions&) -> std::unique_ptr<AppSubsystem> { return std::make_unique<GamesServiceSubsystem>(); });
    return true;
}();
} // namespace

bool GamesServiceSubsystem::Start(const AppOptions&)
{
    const char* keys = std::getenv(kKeysVariable);
    // Just the exact value 1 turns the keys on; "true" or "0" leaves them off. The null test comes
    // first because a string_view cannot be built from a null pointer.
    developerKeys = keys && std::string_view(keys) == "1";
    if (developerKeys) {
        Log::Info("games: developer keys on (F7 achievements, F8 leaderboards, F9 progress)");
        GamesService::Get().SignIn({});
    }
    return true;
}

void GamesServiceSubsystem::PollEvents()
{
    if (developerKeys) DeveloperKeys();
    if (GamesService* service = GamesService::Find()) service->DeliverAnswers();
}

void GamesServiceSubsystem::DeveloperKeys()
{
    GamesService& service = GamesService::Get();
    if (Input::GetKeyDown(SDLK_F7)) service.ShowAchievements();
    if (Input::GetKeyDown(SDLK_F8)) service.ShowLeaderboards();
    if (Input::GetKeyDown(SDLK_F9)) {
        for (const GamesServiceEntry& entry : service.Config().achievements)
            if (!service.IsUnlocked(entry.plainId)) {
                service.UnlockAchievement(entry.plainId, {});
                break;
            }
        // A board without a best score counts as 0, so the first press reports 1 and a best of 41
        // gives 42.
        for (const GamesServiceEntry& entry : service.Config().leaderboards)
            service.ReportScore(entry.plainId, service.BestScore(entry.plainId).value_or(0) + 1, {});
    }
}

} // namespace engine
