/*
 * Sets up one folder tree per process under the system's temporary directory: assets with links to
 * the real templates, and a data folder beside them. Contexts are then pointed at the tree and
 * inputs written into it. A folder that cannot be made or an input that cannot be written aborts
 * the run.
 */
#include "FuzzAssets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/core/Paths.h"

namespace fuzzing {

FuzzAssets& FuzzAssets::Get()
{
    static FuzzAssets assets;
    return assets;
}

FuzzAssets::FuzzAssets()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "longhaul-fuzz-XXXXXX").string();
    // Replaces the six X's in place, so `pattern` holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data())) {
        std::perror("fuzz: cannot make a temporary folder");
        std::abort();
    }
    folder = pattern;
    root = folder / "assets";
    std::filesystem::path real = LONGHAUL_ASSET_DIR;
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    std::filesystem::create_directories(root / "config");
    for (const auto& entry : std::filesystem::directory_iterator(real / "templates"))
        std::filesystem::create_symlink(entry.path(), root / "templates" / entry.path().filename());
    // Nothing a document does may touch the player's own saved state.
    data = folder / "data";
    std::filesystem::create_directories(data);
}

void FuzzAssets::UseInCurrentContext() const
{
    engine::Paths::SetAssetDir(root);
    engine::Paths::SetDataDir(data);
}

FuzzAssets::~FuzzAssets()
{
    // The error code keeps a failed removal from throwing out of the destructor. Template links
    // are removed as links; their targets stay.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::filesystem::path FuzzAssets::Write(std::string_view relative, const uint8_t* data, size_t size) const
{
    std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so the check below also catches a write that fails late.
    out.close();
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", file.c_str());
        std::abort();
    }
    return file;
}

} // namespace fuzzing
