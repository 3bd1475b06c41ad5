/*
 * Turns the JSON configuration into a GamesServiceConfig and looks up achievements and
 * leaderboards by either of their ids. Load reads the file and passes it to Read, which runs one
 * small reader per key; an absent key keeps the default, and a bad value fails the whole document
 * with a message naming the key. LoadOrDefaults turns such a failure into a warning and a default
 * configuration. The Find methods and ReportIdOf rely on ReadEntries having refused duplicate ids
 * within a list.
 */
#include "platform/social/GamesServiceConfig.h"

#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Length is counted in bytes, not characters, so text with multi-byte characters reaches the limit
// sooner.
tl::expected<std::string, std::string> ReadShortText(const Json& value, bool mayBeEmpty)
{
    auto text = JsonUtil::ReadText(value);
    if (!text) return tl::unexpected(text.error());
    if (text->size() > GamesServiceConfig::kMaxTextBytes)
        return tl::unexpected(fmt::format("longer than {} bytes", GamesServiceConfig::kMaxTextBytes));
    if (JsonUtil::HasControlCharacter(*text)) return tl::unexpected(std::string("holds a control character"));
    if (!mayBeEmpty && text->empty()) return tl::unexpected(std::string("is empty"));
    return *text;
}

// `where` is put before the key in errors, as in "achievements[2].title: ...". `out` is written
// only after all checks pass.
tl::expected<void, std::string> ReadTextField(
    const Json& object, const char* key, std::string& out, bool mayBeEmpty, std::string_view where)
{
    auto found = object.find(key);
    if (found == object.end()) return {};
    auto text = ReadShortText(*found, mayBeEmpty);
    if (!text) return tl::unexpected(fmt::format("{}{}: {}", where, key, text.error()));
    out = std::move(*text);
    return {};
}

// Builds the list aside and moves it into `out` at the end, so an error in a later entry leaves
// `out` untouched.
tl::expected<void, std::string> ReadEntries(const Json& document, const char* key, std::vector<GamesServiceEntry>& out)
{
    auto found = document.find(key);
    if (found == document.end()) return {};
    if (!found->is_array())
        return tl::unexpected(fmt::format("{}: expected an array, got {}", key, JsonUtil::Describe(*found)));
    if (found->size() > GamesServiceConfig::kMaxEntries)
        return tl::unexpected(fmt::format("{}: more than {} entries", key, GamesServiceConfig::kMaxEntries));
    std::vector<GamesServiceEntry> entries;
    std::set<std::string, std::less<>> ids;
    for (size_t i = 0; i < found->size(); ++i) {
        const Json& item = (*found)[i];
        std::string where = fmt::format("{}[{}].", key, i);
        if (!item.is_object())
            return tl::unexpected(fmt::format("{}[{}]: expected an object, got {}", key, i, JsonUtil::Describe(item)));
        // Checked separately because ReadTextField accepts an absent key; without this an entry
        // could have no plain id.
        if (!item.contains("plainId")) return tl::unexpected(where + "plainId: missing");
        GamesServiceEntry entry;
        // A braced list is evaluated left to right, and all four readers run before the first
        // error in that order is returned.
        for (auto read : { ReadTextField(item, "plainId", entry.plainId, false, where),
                 ReadTextField(item, "serviceId", entry.serviceId, true, where),
                 ReadTextField(item, "title", entry.title, true, where),
                 ReadTextField(item, "description", entry.description, true, where) })
            if (!read) return tl::unexpected(read.error());
        if (entry.title.empty()) entry.title = entry.plainId;
        // Either id finds the entry, so no id may stand for two of them.
        for (const std::string* id : { &entry.plainId, &entry.serviceId }) {
            // Entries without a service id are allowed, so empty ids must not count as duplicates
            // of each other. An entry whose two ids are equal is refused as a duplicate; the
            // service id has to be left out instead. The set covers one list, so an achievement
            // and a leaderboard may share an id.
            if (id->empty()) continue;
            if (!ids.insert(*id).second)
                return tl::unexpected(fmt::format("{}: the id {} is used twice", where, JsonUtil::Quote(*id)));
        }
        entries.push_back(std::move(entry));
    }
    out = std::move(entries);
    return {};
}

tl::expected<void, std::string> ReadDelay(const Json& object, const char* key, float& out)
{
    auto found = object.find(key);
    if (found == object.end()) return {};
    auto seconds = JsonUtil::ReadFloat(*found, 0.0f, GamesServiceConfig::kMaxDelaySeconds);
    if (!seconds) return tl::unexpected(fmt::format("{}: {}", key, seconds.error()));
    out = *seconds;
    return {};
}

tl::expected<void, std::string> ReadFlag(const Json& object, const char* key, bool& out)
{
    auto found = object.find(key);
    if (found == object.end()) return {};
    auto flag = JsonUtil::ReadBool(*found);
    if (!flag) return tl::unexpected(fmt::format("{}: {}", key, flag.error()));
    out = *flag;
    return {};
}

// The pointer refers into `entries` and lasts only as long as that vector is unchanged.
const GamesServiceEntry* FindIn(const std::vector<GamesServiceEntry>& entries, std::string_view id)
{
    // Without this an empty id would match the first entry that has no service id.
    if (id.empty()) return nullptr;
    for (const GamesServiceEntry& entry : entries)
        if (entry.plainId == id || entry.serviceId == id) return &entry;
    return nullptr;
}

} // namespace

tl::expected<GamesServiceConfig, std::string> GamesServiceConfig::Read(const Json& document)
{
    if (!document.is_object()) return tl::unexpected("expected an object, got " + JsonUtil::Describe(document));
    GamesServiceConfig config;
    // The readers fill a local config, so those that succeed beside a failing one have no lasting
    // effect; the first error in this order is returned.
    for (auto read : { ReadTextField(document, "playerId", config.playerId, false, ""),
             ReadTextField(document, "playerName", config.playerName, false, ""),
             ReadFlag(document, "signInFails", config.signInFails),
             ReadDelay(document, "signInDelaySeconds", config.signInDelaySeconds),
             ReadFlag(document, "reportsFail", config.reportsFail),
             ReadDelay(document, "reportDelaySeconds", config.reportDelaySeconds),
             ReadDelay(document, "pictureDelaySeconds", config.pictureDelaySeconds),
             ReadEntries(document, "achievements", config.achievements),
             ReadEntries(document, "leaderboards", config.leaderboards) })
        if (!read) return tl::unexpected(read.error());
    return config;
}

tl::expected<GamesServiceConfig, std::string> GamesServiceConfig::Load(const std::filesystem::path& file)
{
    auto document = JsonUtil::LoadFile(file);
    if (!document) return tl::unexpected(document.error());
    auto config = Read(*document);
    if (!config) return tl::unexpected(fmt::format("{}: {}", file.string(), config.error()));
    return config;
}

// One bad value discards the whole file, not just its own entry: the defaults replace everything,
// including the player and the delays.
GamesServiceConfig GamesServiceConfig::LoadOrDefaults(const std::filesystem::path& file)
{
    auto config = Load(file);
    if (config) return std::move(*config);
    Log::Warn("games: {}; the service starts with no achievements or leaderboards", config.error());
    return GamesServiceConfig {};
}

const GamesServiceEntry* GamesServiceConfig::FindAchievement(std::string_view id) const
{
    return FindIn(achievements, id);
}

const GamesServiceEntry* GamesServiceConfig::FindLeaderboard(std::string_view id) const
{
    return FindIn(leaderboards, id);
}

// On Android the service id is returned where the entry has one; on other platforms, and for
// unknown ids, the given id comes back unchanged. Both forms work in reports, as the lookups match
// either.
std::string GamesServiceConfig::ReportIdOf(std::string_view plainId) const
{
#if defined(__ANDROID__)
    const GamesServiceEntry* entry = FindIn(achievements, plainId);
    // Achievements are searched first, so an id present in both lists gives the achievement's
    // service id.
    if (!entry) entry = FindIn(leaderboards, plainId);
    if (entry && !entry->serviceId.empty()) return entry->serviceId;
#endif
    return std::string(plainId);
}

} // namespace engine
