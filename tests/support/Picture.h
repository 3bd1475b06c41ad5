#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

namespace testing_support {

/// A PNG read back for pixel probes. Points are in pixels from the bottom left, as the game's
/// screen coordinates are.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// Reads `file`; false when it is missing or not a PNG.
    bool Load(const std::filesystem::path& file);
    bool Empty() const { return rgba.empty(); }
    /// The colour at a pixel, 0..255.
    glm::ivec3 Rgb(float x, float y) const;
    /// Mean colour of a 5 × 5 patch around a point, 0..1; (-1, -1, -1) off the picture.
    glm::vec3 At(glm::vec2 point) const;
};

} // namespace testing_support
