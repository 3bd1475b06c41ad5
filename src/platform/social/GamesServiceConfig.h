#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <tl/expected.hpp>

#include "platform/social/GamesServiceEntry.h"

namespace engine {

/// How the stand-in games service behaves and what it knows: the local player, how long its
/// answers take and whether they fail, and the table of achievements and leaderboards with the
/// per-deployment ids. Read from assets/config/games-service.json.
struct GamesServiceConfig {
    static constexpr const char* kConfigFile = "config/games-service.json"; ///< under the assets folder
    static constexpr size_t kMaxEntries = 64; ///< achievements, and leaderboards, each
    static constexpr size_t kMaxTextBytes = 200; ///< any id, name, title or description
    static constexpr float kMaxDelaySeconds = 120.0f;

    std::string playerId = "local-player";
    std::string playerName = "Player";
    bool signInFails = false; ///< every sign-in is refused, as with no account or no network
    float signInDelaySeconds = 0.8f; ///< real seconds until the sign-in answer
    bool reportsFail = false; ///< every score and achievement report is refused
    float reportDelaySeconds = 0.3f; ///< real seconds until a report's answer
    float pictureDelaySeconds = 1.0f; ///< real seconds after sign-in until the player's picture arrives
    std::vector<GamesServiceEntry> achievements;
    std::vector<GamesServiceEntry> leaderboards;

    /// Reads a document; names it leaves out keep the defaults. The error names the first bad
    /// entry ("achievements[3].plainId: ..."), and nothing of the document is used then.
    [[nodiscard]] static tl::expected<GamesServiceConfig, std::string> Read(const nlohmann::json& document);
    /// Read from a file; the error names the file.
    [[nodiscard]] static tl::expected<GamesServiceConfig, std::string> Load(const std::filesystem::path& file);
    /// The file's settings, or the defaults (no achievements or leaderboards known, answers
    /// that succeed) with one log line when the file is missing or malformed.
    static GamesServiceConfig LoadOrDefaults(const std::filesystem::path& file);

    /// The achievement or leaderboard whose plain or service id is `id`; null when unknown.
    const GamesServiceEntry* FindAchievement(std::string_view id) const;
    const GamesServiceEntry* FindLeaderboard(std::string_view id) const;
    /// The id the game reports `plainId` under on this platform: the service id on Android,
    /// the plain id elsewhere (and for an id the table does not know).
    std::string ReportIdOf(std::string_view plainId) const;
};

} // namespace engine
