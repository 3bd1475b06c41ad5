#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class CommandLineGroup;

/// What the command line asked for.
struct AppOptions {
    std::filesystem::path dataDir; ///< empty: the default data folder
    std::filesystem::path assetDir; ///< empty: $LONGHAUL_ASSETS, or the source tree's assets/
    std::string scene; ///< empty: the first scene of the build list
    bool headless = false; ///< no window, no GL, no audio device; frames run flat out
    bool offscreen = false; ///< render without a display server
    int64_t frames = -1; ///< stop after this many frames; -1 runs until quit
    float dt = 0.0f; ///< fixed frame time in seconds; 0 measures real time
    std::filesystem::path screenshot; ///< PNG written after the last frame
    std::filesystem::path dumpScene; ///< scene tree written as JSON after the last frame
    bool dumpMeshes = false; ///< the scene dump includes colliders' vertices and triangles
    bool printStateHash = false; ///< print the state hash of the last frame on stdout
    std::optional<uint64_t> seed; ///< random seed; none seeds from the clock
    int width = 1280; ///< window size in pixels
    int height = 720;
    bool touch = false; ///< touch controls even on the desktop

    /// The game's own options, parsed; each stores its values in the run's context at start-up.
    std::vector<std::shared_ptr<CommandLineGroup>> commandLineGroups;
};

} // namespace engine
