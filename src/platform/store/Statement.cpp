/*
 * Wraps one SQLite prepared statement and owns its handle. Prepare compiles the SQL, the Bind
 * calls fill its parameters, and then either Run executes it to the end and resets it, or the
 * caller loops on Next and reads the columns of each row. The handle is finalised on destruction,
 * which has to happen before the connection closes.
 */
#include "platform/store/Statement.h"

#include <cassert>
#include <utility>

#include <sqlite3.h>

namespace engine {

Statement::Statement(Database& db, sqlite3_stmt* statement)
    : db(&db)
    , statement(statement)
{
}

Statement::Statement(Statement&& other) noexcept
    : db(other.db)
    , statement(std::exchange(other.statement, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without this test a self-move would finalise the handle and then keep it. A moved-from
    // statement holds null, which sqlite3_finalize ignores.
    if (this != &other) {
        sqlite3_finalize(statement);
        db = other.db;
        statement = std::exchange(other.statement, nullptr);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(statement); }

tl::expected<Statement, Database::Error> Statement::Prepare(Database& db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    // The length -1 reads up to the terminating zero. Only the first statement in the text is
    // compiled, and the null tail pointer means any rest goes unreported.
    int code = sqlite3_prepare_v3(db.Handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        return tl::unexpected(db.LastError());
    }
    // SQLite reports success with a null handle for text that is empty or only a comment.
    assert(statement != nullptr && "Statement::Prepare was given SQL with no statement in it");
    return Statement(db, statement);
}

void Statement::BindInt64(int index, int64_t value) { sqlite3_bind_int64(statement, index, value); }

void Statement::BindDouble(int index, double value) { sqlite3_bind_double(statement, index, value); }

void Statement::BindText(int index, std::string_view text)
{
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::BindBlob(int index, std::span<const unsigned char> blob)
{
    // A null pointer would bind NULL instead of an empty blob.
    static const unsigned char kEmpty = 0;
    sqlite3_bind_blob64(statement, index, blob.empty() ? &kEmpty : blob.data(), blob.size(), SQLITE_TRANSIENT);
}

Statement::Step Statement::Next()
{
    switch (sqlite3_step(statement)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Failed;
    }
}

tl::expected<void, Database::Error> Statement::Run()
{
    Step step = Next();
    while (step == Step::Row)
        step = Next();
    if (step == Step::Failed) {
        // Taken before Reset, as later calls on the connection can replace its last error.
        Database::Error error = db->LastError();
        Reset();
        return tl::unexpected(std::move(error));
    }
    Reset();
    return {};
}

void Statement::Reset()
{
    // sqlite3_reset alone keeps the bindings, so a parameter left unbound next time would silently
    // reuse its old value.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

int Statement::ColumnType(int column) const { return sqlite3_column_type(statement, column); }

int64_t Statement::ColumnInt64(int column) const { return sqlite3_column_int64(statement, column); }

double Statement::ColumnDouble(int column) const { return sqlite3_column_double(statement, column); }

std::string_view Statement::ColumnText(int column) const
{
    // The text call comes first because it may convert the column to UTF-8, and the byte count
    // must be that of the converted text.
    const unsigned char* text = sqlite3_column_text(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    if (!text) return {};
    return { reinterpret_cast<const char*>(text), static_cast<size_t>(size) };
}

std::span<const unsigned char> Statement::ColumnBlob(int column) const
{
    const void* blob = sqlite3_column_blob(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    if (!blob) return {};
    return { static_cast<const unsigned char*>(blob), static_cast<size_t>(size) };
}

} // namespace engine
