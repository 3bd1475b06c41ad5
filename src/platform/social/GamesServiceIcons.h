#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The games service's pictures, drawn by code: the trophy of an unlocked achievement, the lock
/// of a locked one, the leaderboard's podium, and the player's picture.
class GamesServiceIcons {
public:
    static constexpr const char* kTrophy = "GamesServiceTrophy";
    static constexpr const char* kLock = "GamesServiceLock";
    static constexpr const char* kPodium = "GamesServicePodium";
    static constexpr const char* kPicture = "GamesServicePicture";

    /// Registers the icons with the current context's sprites, once per context.
    static void RegisterOnce();
    /// Draws the picture of a player (its colours follow the id, so each player keeps one) and
    /// registers it as kPicture; returns the sprite name.
    static std::string RegisterPicture(std::string_view playerId, std::string_view playerName);
};

} // namespace engine
