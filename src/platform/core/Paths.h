#pragma once

#include <filesystem>

namespace engine {

/// Where the game keeps what it writes (saved state, device secret, log) and where it reads
/// its assets from.
class Paths {
public:
    /// The data folder: set by --data-dir, otherwise $XDG_DATA_HOME/longhaul or
    /// ~/.local/share/longhaul. Created on first use.
    static const std::filesystem::path& DataDir();
    static void SetDataDir(const std::filesystem::path& dir);

    /// The assets folder: $LONGHAUL_ASSETS, otherwise the source tree's assets/ the build knows.
    static std::filesystem::path AssetDir();
    static void SetAssetDir(const std::filesystem::path& dir);
    /// `relative` inside the assets folder, for example "scenes/Main.json".
    static std::filesystem::path Asset(const std::filesystem::path& relative);
};

} // namespace engine
