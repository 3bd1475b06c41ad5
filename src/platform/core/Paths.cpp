#include "platform/core/Paths.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"

namespace engine {

namespace {

std::filesystem::path& DataDirSlot()
{
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path& AssetDirSlot()
{
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path DefaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "longhaul";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "longhaul";
    return std::filesystem::current_path() / "longhaul-data";
}

void EnsureFolder(const std::filesystem::path& dir)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) Log::Error("paths: data folder {} cannot be created ({})", dir.string(), error.message());
}

} // namespace

const std::filesystem::path& Paths::DataDir()
{
    std::filesystem::path& dir = DataDirSlot();
    if (dir.empty()) {
        dir = DefaultDataDir();
        EnsureFolder(dir);
    }
    return dir;
}

void Paths::SetDataDir(const std::filesystem::path& dir)
{
    DataDirSlot() = dir;
    if (!dir.empty()) EnsureFolder(dir);
}

const std::filesystem::path& Paths::AssetDir()
{
    std::filesystem::path& dir = AssetDirSlot();
    if (dir.empty()) {
        const char* env = std::getenv("LONGHAUL_ASSETS");
        dir = (env && *env) ? std::filesystem::path(env) : std::filesystem::path(LONGHAUL_ASSET_DIR);
    }
    return dir;
}

void Paths::SetAssetDir(const std::filesystem::path& dir) { AssetDirSlot() = dir; }

std::filesystem::path Paths::Asset(const std::filesystem::path& relative) { return AssetDir() / relative; }

} // namespace engine
