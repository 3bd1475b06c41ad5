#include "platform/core/Paths.h"

#include <cstdlib>
#include <system_error>

#include "platform/context/Context.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Where this run keeps its saved state and reads its assets; empty until first asked or set.
struct Folders {
    std::filesystem::path data;
    std::filesystem::path assets;
};

std::filesystem::path& DataDirSlot() { return Context::Current().Get<Folders>().data; }

std::filesystem::path DefaultAssetDir()
{
    const char* env = std::getenv("LONGHAUL_ASSETS");
    return (env && *env) ? std::filesystem::path(env) : std::filesystem::path(LONGHAUL_ASSET_DIR);
}

std::filesystem::path DefaultDataDir()
{
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "longhaul";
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

std::filesystem::path Paths::AssetDir()
{
    // The command line is read before any context exists, and may name an asset.
    Context* context = Context::CurrentOrNull();
    if (!context) return DefaultAssetDir();
    std::filesystem::path& dir = context->Get<Folders>().assets;
    if (dir.empty()) dir = DefaultAssetDir();
    return dir;
}

void Paths::SetAssetDir(const std::filesystem::path& dir) { Context::Current().Get<Folders>().assets = dir; }

std::filesystem::path Paths::Asset(const std::filesystem::path& relative) { return AssetDir() / relative; }

} // namespace engine
