#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzzing {

/// An assets folder of this process's own under /tmp, made the engine's asset folder: the
/// input goes in as a file where a reader only takes a path, and documents can still use the
/// game's real templates, which are linked in. The world map is left out, so that a document
/// naming a world builder does not spend the run building the whole country. Removed at exit.
class FuzzAssets {
public:
    /// The folder, made on first use.
    static FuzzAssets& Get();

    const std::filesystem::path& Root() const { return root; }
    /// Points the current engine context's asset and data folders here.
    void UseInCurrentContext() const;
    /// Writes the input to `relative` under the assets folder and returns its path.
    std::filesystem::path Write(std::string_view relative, const uint8_t* data, size_t size) const;

    FuzzAssets(const FuzzAssets&) = delete;
    FuzzAssets& operator=(const FuzzAssets&) = delete;

private:
    FuzzAssets();
    ~FuzzAssets();

    std::filesystem::path folder; ///< what is removed at exit
    std::filesystem::path root; ///< folder/assets
    std::filesystem::path data; ///< folder/data, the runs' data folder
};

} // namespace fuzzing
