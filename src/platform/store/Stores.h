#pragma once

#include <filesystem>
#include <string>

#include <tl/expected.hpp>

namespace engine {

/// Opens and closes the saved state: the plain and the obscured store, both in one SQLite file
/// (kDatabaseFile) beside the device secret (kSecretFile) in the data folder.
///
/// Damaged files never stop the game and are never deleted: a database that is not one, is
/// truncated or fails its integrity check is renamed to "<name>.damaged-<local time>" with one
/// log line, and the game starts with defaults. A missing or unreadable secret is handled the same
/// way, and so is the database whose values it sealed (a database holding no obscured values
/// is kept).
///
/// Like the rest of the game, the stores are used from the main thread only.
class Stores {
public:
    static constexpr const char* kDatabaseFile = "prefs.db";
    static constexpr const char* kSecretFile = "device.key";

    /// Opens the stores of the current engine context in `dataDir` (created if needed), closing
    /// the context's open ones first; then PlainStore::Main() and ObscuredStore::Main() reach them.
    /// Each context has stores of its own, closed at the latest when the context ends. Fails only when the folder
    /// cannot hold the stores at all (no permission, disk full, the file locked by another
    /// running game); that failure is already in the log, as one line, when this returns.
    [[nodiscard]] static tl::expected<void, std::string> Open(const std::filesystem::path& dataDir);
    /// Closes the current context's file. Nothing is pending: every assignment was committed as it was made.
    static void Close();
    static bool IsOpen();
};

} // namespace engine
