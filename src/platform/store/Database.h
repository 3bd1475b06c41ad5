#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <tl/expected.hpp>

struct sqlite3;

namespace engine {

/// One SQLite connection held for the whole run. It keeps the file locked, so no second
/// instance of the game can write behind the stores' caches.
class Database {
public:
    enum class Failure {
        Damaged, ///< not a database, malformed, or failing its integrity check
        Unavailable, ///< cannot be used now (locked by another process, no permission, I/O); content unknown
        WrongSecret, ///< sound, but its obscured values were sealed with another device secret
    };
    struct Error {
        Failure failure;
        std::string reason;
        int code = 0; ///< SQLite's extended result code; 0 when the error is not SQLite's
    };

    /// Opens or creates `file`, runs the integrity check, then sets up the WAL journal and takes
    /// the lock. A file refused as damaged is left as it was found.
    [[nodiscard]] static tl::expected<std::unique_ptr<Database>, Error> Open(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Runs SQL without parameters or results (schema, BEGIN, COMMIT).
    [[nodiscard]] tl::expected<void, Error> Execute(const char* sql);
    /// The connection's last error, classified.
    Error LastError() const;
    /// Damaged for codes that mean bad content, Unavailable for the rest.
    static Failure Classify(int sqliteCode);
    /// For errors of the stores' own SQL: a plain SQL error there (no such table or column) means
    /// the file holds tables of another shape, so it counts as damage.
    static Error AsLayoutError(Error error);

    sqlite3* Handle() const { return db; }
    const std::filesystem::path& File() const { return file; }

private:
    Database(sqlite3* db, std::filesystem::path file);
    [[nodiscard]] tl::expected<void, Error> Configure();
    [[nodiscard]] tl::expected<void, Error> CheckIntegrity();

    sqlite3* db;
    std::filesystem::path file;
};

} // namespace engine
