/*
 * Turns the record into JSON and back and keeps it in one file of the data folder. Load hands the
 * parsed file to Read, which checks types, sizes and ranges and stops at the first bad entry with
 * an error that names its place; one bad entry therefore costs the whole record. Save goes the
 * other way, through Write and then WriteAtomically. No state is kept between calls: the caller
 * holds the record and must call Save after changing it.
 */
#include "platform/social/GamesServiceRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Record = GamesServiceRecord;

constexpr int64_t kIntMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int64_t>::max();

tl::expected<std::string, std::string> ReadId(const Json& value)
{
    auto id = JsonUtil::ReadName(value);
    if (!id) return tl::unexpected(id.error());
    if (id->size() > Record::kMaxIdBytes)
        return tl::unexpected(fmt::format("longer than {} bytes", Record::kMaxIdBytes));
    return id;
}

// Looks up a required member and copies it out. The type must match exactly, so a null member is
// refused as an unexpected type, not as missing.
tl::expected<Json, std::string> Field(const Json& object, const char* key, Json::value_t type)
{
    auto found = object.find(key);
    if (found == object.end()) return tl::unexpected(fmt::format("{}: missing", key));
    if (found->type() != type) return tl::unexpected(fmt::format("{}: unexpected {}", key, JsonUtil::Describe(*found)));
    return *found;
}

tl::expected<Record::Pending, std::string> ReadPending(const Json& item)
{
    if (!item.is_object()) return tl::unexpected("expected an object, got " + JsonUtil::Describe(item));
    Record::Pending pending;
    // The contains test comes first because item is const: indexing a const Json with an absent
    // key is undefined in nlohmann::json, where the non-const form would insert a null.
    auto serial = item.contains("serial") ? JsonUtil::ReadInt(item["serial"], 1, kIntMax)
                                          : tl::expected<int64_t, std::string>(tl::unexpect, "missing");
    if (!serial) return tl::unexpected("serial: " + serial.error());
    pending.serial = static_cast<uint64_t>(*serial);
    auto kind = item.contains("kind") ? JsonUtil::ReadText(item["kind"])
                                      : tl::expected<std::string, std::string>(tl::unexpect, "missing");
    if (!kind || (*kind != "achievement" && *kind != "score"))
        return tl::unexpected(std::string("kind: expected \"achievement\" or \"score\""));
    pending.kind = *kind == "achievement" ? Record::Kind::Achievement : Record::Kind::Score;
    auto id
        = item.contains("id") ? ReadId(item["id"]) : tl::expected<std::string, std::string>(tl::unexpect, "missing");
    if (!id) return tl::unexpected("id: " + id.error());
    pending.id = std::move(*id);
    bool isScore = pending.kind == Record::Kind::Score;
    // Progress is a percentage, so an achievement takes 0 to 100 and 101 is an error; a score may
    // be any int64, negative ones included.
    auto value = item.contains("value")
        ? JsonUtil::ReadInt(item["value"], isScore ? kIntMin : 0, isScore ? kIntMax : 100)
        : tl::expected<int64_t, std::string>(tl::unexpect, "missing");
    if (!value) return tl::unexpected("value: " + value.error());
    pending.value = *value;
    return pending;
}

/// Writes `text` to `file` so that the file holds either the old text or the new, whatever
/// happens meanwhile: a new file beside it, flushed to the disk, renamed over it.
tl::expected<void, std::string> WriteAtomically(const std::filesystem::path& file, const std::string& text)
{
    // The new file sits in the same folder because rename can replace a file atomically only
    // within one file system.
    std::filesystem::path temporary = file;
    temporary += ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return tl::unexpected(fmt::format("{}: {}", temporary.string(), std::strerror(errno)));
    int error = 0;
    size_t written = 0;
    // write may take only part of the text: if 4096 of 5000 bytes go out, the next pass starts at
    // 4096 and asks for the other 904. An interrupted call is retried, and a return of zero
    // becomes EIO so that the loop cannot spin.
    while (written < text.size() && error == 0) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power loss could leave the real name on
    // an incomplete file. The first error is the one kept, and it skips the rename, so the old
    // file stays as it was.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return tl::unexpected(fmt::format("{}: {}", file.string(), std::strerror(error)));
    }
    // The rename itself reaches the disk with the folder's entry.
    int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or flushed is not reported, since the new content is already
    // in place by then.
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace

tl::expected<Record, std::string> Record::Read(const Json& document)
{
    if (!document.is_object()) return tl::unexpected("expected an object, got " + JsonUtil::Describe(document));
    Record record;
    auto unlocked = Field(document, "unlocked", Json::value_t::array);
    if (!unlocked) return tl::unexpected(unlocked.error());
    if (unlocked->size() > kMaxKept) return tl::unexpected(fmt::format("unlocked: more than {} entries", kMaxKept));
    for (const Json& item : *unlocked) {
        auto id = ReadId(item);
        if (!id) return tl::unexpected("unlocked: " + id.error());
        record.unlocked.insert(std::move(*id));
    }
    auto best = Field(document, "bestScores", Json::value_t::object);
    if (!best) return tl::unexpected(best.error());
    if (best->size() > kMaxKept) return tl::unexpected(fmt::format("bestScores: more than {} entries", kMaxKept));
    for (const auto& [key, value] : best->items()) {
        // The key is wrapped as a Json string so that it passes the same check as the other ids.
        auto id = ReadId(Json(key));
        if (!id) return tl::unexpected("bestScores: " + id.error());
        auto score = JsonUtil::ReadInt(value, kIntMin, kIntMax);
        if (!score) return tl::unexpected(fmt::format("bestScores.{}: {}", *id, score.error()));
        record.bestScores[*id] = *score;
    }
    auto pending = Field(document, "pending", Json::value_t::array);
    if (!pending) return tl::unexpected(pending.error());
    if (pending->size() > kMaxPending) return tl::unexpected(fmt::format("pending: more than {} entries", kMaxPending));
    for (size_t i = 0; i < pending->size(); ++i) {
        auto item = ReadPending((*pending)[i]);
        if (!item) return tl::unexpected(fmt::format("pending[{}].{}", i, item.error()));
        for (const Pending& earlier : record.pending)
            if (earlier.serial == item->serial) return tl::unexpected(fmt::format("pending[{}].serial: used twice", i));
        // nextSerial ends above each serial read: 4 and 7 give 8. Write does not store it, so a
        // record read back with nothing pending starts again at 1.
        record.nextSerial = std::max(record.nextSerial, item->serial + 1);
        record.pending.push_back(std::move(*item));
    }
    return record;
}

// Uses the keys and kind words that Read and ReadPending require. A change on one side needs the
// same change on the other, or the next Load sets the file aside.
Json Record::Write() const
{
    Json pendingList = Json::array();
    for (const Pending& item : pending)
        pendingList.push_back(
            { { "serial", item.serial }, { "kind", item.kind == Kind::Achievement ? "achievement" : "score" },
                { "id", item.id }, { "value", item.value } });
    Json best = Json::object();
    for (const auto& [id, score] : bestScores)
        best[id] = score;
    return Json { { "unlocked", Json(unlocked) }, { "bestScores", best }, { "pending", pendingList } };
}

Record Record::Load(const std::filesystem::path& dataDir)
{
    std::filesystem::path file = dataDir / kFile;
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) return {};
    auto document = JsonUtil::LoadFile(file);
    auto record = document ? Read(*document) : tl::unexpected(document.error());
    if (record) return std::move(*record);
    // Kept aside rather than written over: what it held may still be read by hand.
    std::filesystem::path aside = file;
    aside += ".damaged";
    std::error_code error;
    // The error-code form keeps a failed rename from throwing; Load still returns an empty record,
    // and the log line gives the reason.
    std::filesystem::rename(file, aside, error);
    Log::Warn("games: {} is unreadable ({}); moved to {}, starting with an empty record", file.string(),
        document ? record.error() : document.error(),
        error ? std::string("nowhere: ") + error.message() : aside.string());
    return {};
}

tl::expected<void, std::string> Record::Save(const std::filesystem::path& dataDir) const
{
    return WriteAtomically(dataDir / kFile, Write().dump(1));
}

} // namespace engine
