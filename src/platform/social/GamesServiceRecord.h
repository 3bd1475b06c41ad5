#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <tl/expected.hpp>

namespace engine {

/// What the games service keeps in the data folder (kFile): the achievements it has unlocked,
/// the best score on each leaderboard, and the reports it has not yet had accepted. A report is
/// written here before anything else happens to it, so a crash between the report and the send
/// loses nothing. Saved whole and atomically (a new file renamed over the old one).
struct GamesServiceRecord {
    static constexpr const char* kFile = "games-service.json";
    /// Most reports kept waiting; each achievement and leaderboard has at most two (one being
    /// sent, one newer), so the game's few never come near it.
    static constexpr size_t kMaxPending = 256;
    static constexpr size_t kMaxKept = 256; ///< unlocked achievements, and best scores, each
    static constexpr size_t kMaxIdBytes = 200;

    enum class Kind { Achievement, Score };
    struct Pending {
        uint64_t serial = 0; ///< unique within the record
        Kind kind = Kind::Score;
        std::string id; ///< as the game reported it (plain or service id)
        int64_t value = 0; ///< the score, or the achievement's progress in percent (0..100)
    };

    std::set<std::string> unlocked; ///< plain ids
    std::map<std::string, int64_t> bestScores; ///< by the leaderboard's plain id
    std::vector<Pending> pending; ///< oldest first
    uint64_t nextSerial = 1;

    /// The record in `dataDir`: empty when there is none; when the file is malformed, one log
    /// line, the file is moved aside ("<name>.damaged") and the record starts empty.
    static GamesServiceRecord Load(const std::filesystem::path& dataDir);
    [[nodiscard]] tl::expected<void, std::string> Save(const std::filesystem::path& dataDir) const;

    [[nodiscard]] static tl::expected<GamesServiceRecord, std::string> Read(const nlohmann::json& document);
    nlohmann::json Write() const;
};

} // namespace engine
