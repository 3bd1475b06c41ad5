#include "platform/store/Stores.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/store/Database.h"
#include "platform/store/DeviceSecret.h"
#include "platform/store/ObscuredStore.h"
#include "platform/store/OpenStores.h"
#include "platform/store/PlainStore.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
    return text;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

/// Renames `file` (with the journal files SQLite keeps beside it) to "<file>.damaged-<time>";
/// a journal left behind would be replayed into the fresh database.
tl::expected<fs::path, std::string> MoveAside(const fs::path& file)
{
    static constexpr const char* kCompanions[] = { "-wal", "-shm", "-journal" };
    const std::string base = file.string() + ".damaged-" + Timestamp();
    fs::path aside = base;
    for (int n = 2; Exists(aside) || Exists(aside.string() + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);

    std::error_code error;
    fs::rename(file, aside, error);
    if (error) return tl::unexpected(error.message());
    for (const char* companion : kCompanions) {
        fs::path from = file.string() + companion;
        if (!Exists(from)) continue;
        fs::rename(from, aside.string() + companion, error);
        if (error) return tl::unexpected(from.string() + ": " + error.message());
    }
    return aside;
}

/// Why the stores did not open. A damaged database is moved aside and made afresh; a refusal
/// stops the game with its line, which says what the player can do about it.
struct OpenFailure {
    enum class Kind { Damaged, WrongSecret, Refused };
    Kind kind;
    std::string text; ///< Damaged: what is wrong with the file; Refused: the whole line
};

tl::unexpected<OpenFailure> Refuse(std::string line)
{
    return tl::unexpected(OpenFailure { OpenFailure::Kind::Refused, std::move(line) });
}

/// What the player can do about a file the game cannot open, by the error that stopped it.
std::string WhatToDo(int errorNumber)
{
    switch (errorNumber) {
    case 0:
        return "move it away and put the device secret back in its place";
    case EACCES:
    case EPERM:
        return "the game may not read it; make it belong to the user who plays, with read and write access";
    case EIO:
        return "the storage reported an error; check the disk";
    case EMFILE:
    case ENFILE:
        return "too many files are open; close other programs";
    case ELOOP:
        return "it is a link that leads back to itself; put the real file in its place";
    default:
        return "mend or restore the file";
    }
}

/// The error that denies this process `access` (R_OK, W_OK, ...) to `path`; 0 when it may.
int Denied(const fs::path& path, int access)
{
    return ::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS) == 0 ? 0 : errno;
}

/// Why the database cannot be used now, in the player's terms: what is wrong and what to do. The
/// files are asked first, because SQLite words a read-only file as a "disk I/O error".
std::string Unusable(const fs::path& dbFile, const Database::Error& error)
{
    const fs::path folder = dbFile.parent_path().empty() ? fs::path(".") : dbFile.parent_path();
    const int code = error.code & 0xff;
    const std::string file = "store: " + dbFile.string();
    const std::string noSaving = "), so the game cannot save; give the user who plays write access to it";
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return file + " is in use by another copy of the game; close that one, then start again";
    if (int denied = Denied(folder, W_OK | X_OK))
        return "store: data folder " + folder.string() + " is read-only (" + std::strerror(denied) + noSaving
            + ", then start again";
    static constexpr const char* kFiles[] = { "", "-wal", "-journal", "-shm" };
    for (const char* companion : kFiles) {
        const fs::path path = dbFile.string() + companion;
        if (!Exists(path)) continue;
        if (int denied = Denied(path, R_OK))
            return "store: " + path.string() + " cannot be read (" + std::strerror(denied) + "): " + WhatToDo(denied)
                + ", then start again";
        if (int denied = Denied(path, W_OK))
            return "store: " + path.string() + " is read-only (" + std::strerror(denied) + noSaving
                + ", then start again";
    }
    if (code == SQLITE_FULL) return file + " cannot be opened: the disk is full; free some space, then start again";
    if (code == SQLITE_IOERR || code == SQLITE_CANTOPEN)
        return file + " cannot be opened (" + error.reason + "): " + WhatToDo(EIO) + ", then start again";
    return file + " cannot be opened (" + error.reason + "); mend or restore the file, then start again";
}

tl::unexpected<OpenFailure> Fail(const fs::path& dbFile, const Database::Error& error)
{
    if (error.failure == Database::Failure::Damaged)
        return tl::unexpected(OpenFailure { OpenFailure::Kind::Damaged, error.reason });
    if (error.failure == Database::Failure::WrongSecret)
        return tl::unexpected(OpenFailure { OpenFailure::Kind::WrongSecret, error.reason });
    return Refuse(Unusable(dbFile, error));
}

/// A secret that does not open the saved values is as bad as a damaged save, and worse if kept:
/// every value would read as its default and be written anew under it, a second save beside the
/// first. Both files are kept aside together, so the old save opens again with its own secret.
tl::expected<void, std::string> SetAsideForeignSecret(const fs::path& secretFile, const fs::path& dbFile)
{
    const std::string what
        = secretFile.string() + " does not open the saved values in " + dbFile.string() + " (another device secret)";
    auto secretAside = MoveAside(secretFile);
    if (!secretAside)
        return tl::unexpected("store: " + what + " and cannot be moved aside (" + secretAside.error()
            + "); move both out of the data folder, then start again");
    auto dbAside = MoveAside(dbFile);
    if (!dbAside)
        return tl::unexpected("store: " + what + "; moved to " + secretAside->string() + "; " + dbFile.string()
            + " cannot be moved aside (" + dbAside.error() + "); move it out of the data folder, then start again");
    const std::string line = "store: " + what + "; moved to " + secretAside->string() + "; " + dbFile.string()
        + ", whose values it cannot open, moved to " + dbAside->string();
    auto created = DeviceSecret::Create(secretFile);
    if (!created)
        return tl::unexpected(line + "; a new " + secretFile.filename().string() + " " + created.error()
            + ", so the game cannot start; make the data folder writable by the user who plays, then start again");
    Log::Warn("{}; starting with defaults", line);
    return {};
}

/// A missing or malformed secret: the secret is moved aside (when there is a file), and so is the
/// database when it holds values that only the lost secret could open. Then a new secret is made.
tl::expected<DeviceSecret, OpenFailure> ReplaceSecret(
    const fs::path& secretFile, const DeviceSecret::Error& problem, std::unique_ptr<Database>& db)
{
    const fs::path dbFile = db->File();
    auto hasEntries = ObscuredStore::HasEntries(*db);
    if (!hasEntries) return Fail(dbFile, hasEntries.error());

    std::string line = "store: " + secretFile.string() + " " + problem.reason;
    if (problem.problem == DeviceSecret::Problem::Malformed) {
        auto aside = MoveAside(secretFile);
        if (!aside)
            return Refuse(line + " and cannot be moved aside (" + aside.error()
                + "); move it out of the data folder, then start again");
        line += "; moved to " + aside->string();
    }
    if (*hasEntries) {
        db.reset();
        auto aside = MoveAside(dbFile);
        if (!aside)
            return Refuse(line + "; " + dbFile.string() + ", whose values it sealed, cannot be moved aside ("
                + aside.error() + "); move both out of the data folder, then start again");
        line += "; " + dbFile.string() + ", whose values it sealed, moved to " + aside->string();
        auto reopened = Database::Open(dbFile);
        if (!reopened) return Fail(dbFile, reopened.error());
        db = std::move(*reopened);
    }

    auto created = DeviceSecret::Create(secretFile);
    if (!created)
        return Refuse(line + "; a new " + secretFile.filename().string() + " " + created.error() + ", so the game "
            + "cannot start; make the data folder writable by the user who plays, then start again");
    if (problem.problem == DeviceSecret::Problem::Missing && !*hasEntries)
        Log::Info("store: created {}", secretFile.string());
    else
        Log::Warn("{}; starting with defaults", line);
    return std::move(*created);
}

tl::expected<void, OpenFailure> Build(const fs::path& dataDir, OpenStores& stores)
{
    const fs::path dbFile = dataDir / Stores::kDatabaseFile;
    const fs::path secretFile = dataDir / Stores::kSecretFile;

    // SQLite takes an empty file for a new database. It may be a save cut to nothing (a full disk,
    // a copy gone wrong), and a journal beside it would be played into it: it is kept aside.
    std::error_code sizeError;
    if (fs::is_regular_file(dbFile, sizeError) && fs::file_size(dbFile, sizeError) == 0 && !sizeError)
        return tl::unexpected(OpenFailure { OpenFailure::Kind::Damaged, "empty: 0 bytes" });
    auto db = Database::Open(dbFile);
    if (!db) return Fail(dbFile, db.error());
    stores.db = std::move(*db);

    auto loaded = DeviceSecret::Load(secretFile);
    if (!loaded && loaded.error().problem == DeviceSecret::Problem::Unavailable)
        // Its content is unknown: it may well open the saved game once the player has mended it.
        return Refuse("store: " + secretFile.string() + " " + loaded.error().reason + ": "
            + WhatToDo(loaded.error().errorNumber) + ", then start again");
    auto secret = loaded ? tl::expected<DeviceSecret, OpenFailure>(std::move(*loaded))
                         : ReplaceSecret(secretFile, loaded.error(), stores.db);
    if (!secret) return tl::unexpected(secret.error());

    auto plain = PlainStore::Load(*stores.db);
    if (!plain) return Fail(dbFile, plain.error());
    stores.plain = std::move(*plain);

    auto obscured = ObscuredStore::Load(*stores.db, *secret, *stores.plain);
    if (!obscured) return Fail(dbFile, obscured.error());
    stores.obscured = std::move(*obscured);
    return {};
}

tl::unexpected<std::string> Failed(std::string line)
{
    Log::Error("{}", line);
    return tl::unexpected(std::move(line));
}

} // namespace

tl::expected<void, std::string> Stores::Open(const fs::path& dataDir)
{
    Close();
    std::error_code error;
    fs::create_directories(dataDir, error);
    if (error) return Failed("store: data folder " + dataDir.string() + " cannot be created (" + error.message() + ")");
    if (sodium_init() < 0) return Failed("store: libsodium cannot start");

    const fs::path dbFile = dataDir / kDatabaseFile;
    OpenStores& stores = Context::Current().Get<OpenStores>();
    // A damaged file is moved aside once; a fresh one that fails too is beyond saving here.
    for (int attempt = 0;; ++attempt) {
        auto built = Build(dataDir, stores);
        if (built) break;
        Close();
        const OpenFailure& failure = built.error();
        if (failure.kind == OpenFailure::Kind::Refused) return Failed(failure.text);
        if (attempt > 0) return Failed("store: " + dbFile.string() + " cannot be made afresh (" + failure.text + ")");
        if (failure.kind == OpenFailure::Kind::WrongSecret) {
            if (auto setAside = SetAsideForeignSecret(dataDir / kSecretFile, dbFile); !setAside)
                return Failed(setAside.error());
            continue;
        }
        auto aside = MoveAside(dbFile);
        if (!aside)
            return Failed("store: " + dbFile.string() + " is damaged (" + failure.text + ") and cannot be moved aside ("
                + aside.error() + "); move it out of the data folder, then start again");
        Log::Warn("store: {} is damaged ({}); moved to {}; starting with defaults", dbFile.string(), failure.text,
            aside->string());
    }

    return {};
}

void Stores::Close()
{
    Context* context = Context::CurrentOrNull();
    OpenStores* stores = context ? context->Find<OpenStores>() : nullptr;
    if (!stores) return;
    // In this order: the statements go before the connection they were prepared on.
    stores->obscured.reset();
    stores->plain.reset();
    stores->db.reset();
}

bool Stores::IsOpen() { return OpenStores::Find() != nullptr; }

OpenStores* OpenStores::Find()
{
    Context* context = Context::CurrentOrNull();
    OpenStores* stores = context ? context->Find<OpenStores>() : nullptr;
    return stores && stores->obscured ? stores : nullptr;
}

} // namespace engine
