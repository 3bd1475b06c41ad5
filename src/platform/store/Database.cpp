#include "platform/store/Database.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/core/Log.h"
#include "platform/store/Statement.h"

namespace engine {

namespace {

tl::unexpected<Database::Error> Fail(sqlite3* db, int code)
{
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return tl::unexpected(Database::Error { Database::Classify(code), std::move(reason), code });
}

/// The integrity check's report on one line: SQLite heads it "*** in database main ***" and puts
/// each finding on a line of its own.
std::string OneLine(std::string_view report)
{
    constexpr size_t kLongest = 240;
    std::string line;
    size_t start = 0;
    while (start < report.size()) {
        size_t end = std::min(report.find('\n', start), report.size());
        std::string_view part = report.substr(start, end - start);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
            part.remove_suffix(1);
        if (!part.empty() && !part.starts_with("***")) {
            if (!line.empty()) line += "; ";
            line += part;
        }
        start = end + 1;
    }
    if (line.size() > kLongest) line = line.substr(0, kLongest) + "...";
    return line.empty() ? std::string("no details") : line;
}

bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

/// Makes `file` readable by its owner only, if it is there. Gives the error that stopped it (0 when
/// none did) and sets `mode` to the mode the file had.
int MakeOwnerOnly(const std::filesystem::path& file, mode_t& mode)
{
    struct stat info { };
    if (::stat(file.c_str(), &info) != 0) return 0;
    mode = info.st_mode & 07777;
    if ((mode & 077) == 0) return 0;
    return ::chmod(file.c_str(), 0600) == 0 ? 0 : errno;
}

} // namespace

Database::Database(sqlite3* db, std::filesystem::path file)
    : db(db)
    , file(std::move(file))
{
}

Database::~Database() { sqlite3_close_v2(db); }

tl::expected<std::unique_ptr<Database>, Database::Error> Database::Open(const std::filesystem::path& file)
{
    const bool existed = Exists(file);
    sqlite3* handle = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        auto error = Fail(handle, code);
        sqlite3_close_v2(handle);
        return error;
    }
    // The saved state is the player's alone. Made owner-only before anything is written, so the
    // journal files SQLite makes beside it, which take its mode, are too.
    if (!existed) ::chmod(file.c_str(), 0600);
    sqlite3_extended_result_codes(handle, 1);
    std::unique_ptr<Database> database(new Database(handle, file));
    if (auto configured = database->Configure(); !configured) {
        // A file we refuse is kept as found: closing must not fold a journal left beside it into it.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return tl::unexpected(configured.error());
    }
    // A file kept from before, or copied in, may be open to everyone; only a file taken into use
    // is changed, never one refused.
    mode_t mode = 0;
    if (int error = MakeOwnerOnly(file, mode); error != 0)
        Log::Warn("store: {} can be read by other users (mode {:04o}) and cannot be made owner-only ({}); "
                  "make it readable by the player only",
            file.string(), mode, std::strerror(error));
    else if (existed && (mode & 077) != 0)
        Log::Warn(
            "store: {} could be read by other users (mode {:04o}); made it owner-only (0600)", file.string(), mode);
    for (const char* companion : { "-wal", "-journal", "-shm" }) {
        mode_t companionMode = 0;
        (void)MakeOwnerOnly(file.string() + companion, companionMode);
    }
    return database;
}

tl::expected<void, Database::Error> Database::Configure()
{
    // Exclusive locking before WAL: the WAL index then lives in our memory (no -shm file) and the
    // lock is held until close, so the caches in front of the tables are the only truth.
    if (auto done = Execute("PRAGMA locking_mode=EXCLUSIVE"); !done) return done;
    // Checked before anything is written, so a damaged file stays exactly as it was found.
    if (auto checked = CheckIntegrity(); !checked) return checked;

    auto journal = Statement::Prepare(*this, "PRAGMA journal_mode=WAL");
    if (!journal) return tl::unexpected(journal.error());
    if (journal->Next() != Statement::Step::Row) return tl::unexpected(LastError());
    if (journal->ColumnText(0) != "wal")
        return tl::unexpected(Error { Failure::Unavailable, "the WAL journal cannot be used here" });
    journal->Reset();

    // NORMAL, not FULL: in WAL mode a commit is handed to the operating system before the call
    // returns, so it survives the game being killed (the common end of a phone game); after a
    // power loss the file is still consistent and only the last moments are missing. FULL adds
    // an fsync per assignment, milliseconds on phone flash, which the frame loop cannot afford.
    if (auto done = Execute("PRAGMA synchronous=NORMAL"); !done) return done;
    // Taking the write lock now makes a second instance fail here, not on its first assignment.
    if (auto done = Execute("BEGIN EXCLUSIVE"); !done) return done;
    return Execute("COMMIT");
}

tl::expected<void, Database::Error> Database::CheckIntegrity()
{
    auto check = Statement::Prepare(*this, "PRAGMA integrity_check(1)");
    if (!check) return tl::unexpected(check.error());
    Statement::Step step = check->Next();
    if (step == Statement::Step::Failed) return tl::unexpected(LastError());
    if (step == Statement::Step::Done)
        return tl::unexpected(Error { Failure::Damaged, "integrity check gave no result" });
    std::string result(check->ColumnText(0));
    if (result != "ok") return tl::unexpected(Error { Failure::Damaged, "integrity check: " + OneLine(result) });
    return {};
}

tl::expected<void, Database::Error> Database::Execute(const char* sql)
{
    int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return Fail(db, code);
    return {};
}

Database::Error Database::LastError() const
{
    int code = sqlite3_extended_errcode(db);
    return Error { Classify(code), sqlite3_errmsg(db), code };
}

Database::Error Database::AsLayoutError(Error error)
{
    if ((error.code & 0xff) == SQLITE_ERROR) {
        error.failure = Failure::Damaged;
        error.reason = "unexpected layout: " + error.reason;
    }
    return error;
}

Database::Failure Database::Classify(int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Failure::Damaged;
    default:
        return Failure::Unavailable;
    }
}

} // namespace engine
