#pragma once

#include <filesystem>
#include <string>

#include <tl/expected.hpp>

namespace engine {

/// Opens and closes the saved state: the plain and the obscured store, both in one SQLite file
/// (kDatabaseFile) beside the device secret (kSecretFile) in the data folder.
///
/// Damaged files never stop the game and are never deleted: a database that is not one, is empty,
/// truncated or fails its integrity check is renamed to "<name>.damaged-<local time>" with one log
/// line, and the game starts with defaults. A missing or malformed secret is handled the same way,
/// and so is the database whose values it sealed (a database holding no obscured values is kept).
/// A secret that does not open the saved values (another installation's, say) goes aside together
/// with them, so that nothing is written over a save under the wrong secret.
///
/// Files that cannot be used now (no permission, read-only, a folder in place of a file, in use by
/// another running game, an I/O error) are left exactly as they are and the game does not start;
/// the one log line says what the player can do about it.
///
/// Like the rest of the game, the stores are used from the main thread only.
class Stores {
public:
    static constexpr const char* kDatabaseFile = "prefs.db";
    static constexpr const char* kSecretFile = "device.key";

    /// Opens the stores of the current engine context in `dataDir` (created if needed), closing
    /// the context's open ones first; then PlainStore::Main() and ObscuredStore::Main() reach them.
    /// Each context has stores of its own, closed at the latest when the context ends. Fails only
    /// when the folder cannot hold the stores now (see above); that failure is already in the log,
    /// as one line, when this returns.
    [[nodiscard]] static tl::expected<void, std::string> Open(const std::filesystem::path& dataDir);
    /// Closes the current context's file. Nothing is pending: every assignment was committed as it
    /// was made.
    static void Close();
    static bool IsOpen();
};

} // namespace engine
