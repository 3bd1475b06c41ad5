#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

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
    bool printStateHash = false; ///< print the state hash of the last frame on stdout
    std::optional<uint64_t> seed; ///< random seed; none seeds from the clock
    int width = 1280; ///< window size in pixels
    int height = 720;
    bool touch = false; ///< touch controls even on the desktop
    std::filesystem::path remoteConfig; ///< file that stands in for the remote configuration

    // What a check scene arranges; each scene checks the names it uses and falls back to its own
    // choice (one log line) when a name is not one it knows.
    std::string truck; ///< truck template to place, "Truck/<truck>"; empty: the scene's own
    std::string trailer; ///< trailer template to couple, "Trailer/<trailer>"; empty: none
    std::string city; ///< city to start in; empty: the scene's own
    std::optional<float> hour; ///< time of day to start at, 0..24; none: the scene's own
    std::string sheet; ///< contact sheet to make: "rigs", "yards" or "highway"; empty: none
    std::filesystem::path sheetDir { "/tmp/sheets" }; ///< folder the contact sheets are written to
};

} // namespace engine
