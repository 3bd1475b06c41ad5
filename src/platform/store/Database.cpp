#include "platform/store/Database.h"

#include <sqlite3.h>

#include "platform/store/Statement.h"

namespace engine {

namespace {

tl::unexpected<Database::Error> Fail(sqlite3* db, int code)
{
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return tl::unexpected(Database::Error { Database::Classify(code), std::move(reason), code });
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
    sqlite3* handle = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        auto error = Fail(handle, code);
        sqlite3_close_v2(handle);
        return error;
    }
    sqlite3_extended_result_codes(handle, 1);
    std::unique_ptr<Database> database(new Database(handle, file));
    if (auto configured = database->Configure(); !configured) {
        // A file we refuse is kept as found: closing must not fold a journal left beside it into it.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return tl::unexpected(configured.error());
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
    if (result != "ok") return tl::unexpected(Error { Failure::Damaged, "integrity check: " + result });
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
