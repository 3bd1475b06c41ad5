#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <tl/expected.hpp>

#include "platform/store/Database.h"

struct sqlite3_stmt;

namespace engine {

/// A prepared statement with bound parameters; the only way the stores put values into SQL.
class Statement {
public:
    enum class Step { Row, Done, Failed };

    [[nodiscard]] static tl::expected<Statement, Database::Error> Prepare(Database& db, const char* sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    /// Parameters are numbered from 1, as in "?1". Values are copied.
    void BindInt64(int index, int64_t value);
    void BindDouble(int index, double value);
    void BindText(int index, std::string_view text);
    void BindBlob(int index, std::span<const unsigned char> blob);

    [[nodiscard]] Step Next();
    /// Runs a statement that returns no rows to the end, then resets it.
    [[nodiscard]] tl::expected<void, Database::Error> Run();
    /// Back to the start with every parameter cleared.
    void Reset();

    /// Columns of the current row, numbered from 0. Views stay valid until the next step or reset.
    int ColumnType(int column) const; ///< SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string_view ColumnText(int column) const;
    std::span<const unsigned char> ColumnBlob(int column) const;

private:
    Statement(Database& db, sqlite3_stmt* statement);
    Database* db;
    sqlite3_stmt* statement;
};

} // namespace engine
