#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/app/AppOptions.h"

namespace bench {

/// A run of `scene` drawn offscreen at 60 frames a second from a fixed seed, with its saved state
/// in `dataDir`: the way every offscreen benchmark starts the game.
inline engine::AppOptions OffscreenOptions(std::string scene, const std::filesystem::path& dataDir, uint64_t seed)
{
    engine::AppOptions options;
    options.scene = std::move(scene);
    options.offscreen = true;
    options.dt = 1.0f / 60.0f;
    options.seed = seed;
    options.dataDir = dataDir;
    return options;
}

} // namespace bench
