#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace engine {

class GameObject;
class GamesService;

/// The games service's own screen, drawn over everything: the achievements with their locked
/// or unlocked state, or the leaderboards with the local player's rank and best score. Built in
/// code on a canvas of its own among the objects kept across scene loads; its close button (and
/// a click on the dimmed backdrop) closes it. It shows what the service held when it opened.
class GamesServiceScreen final : public Component {
public:
    static constexpr int kAchievements = 0;
    static constexpr int kLeaderboards = 1;
    static constexpr int kSortingOrder = 30000; ///< above every canvas of the game

    /// kAchievements or kLeaderboards.
    int page = kAchievements;

    /// Builds and opens the screen; `leaderboardId` (a plain id, or "" for all) picks the board.
    static GameObject* Build(const GamesService& service, int page, std::string_view leaderboardId);

    void Reflect(Reflector& r) override;

    /// Run by the close button and the backdrop.
    void Close();
};

} // namespace engine
