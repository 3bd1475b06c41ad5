#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace engine {

/// Pictures of what was drawn, as PNG files.
class Screenshot {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba; ///< rows from the top down
    };

    /// GL: the bound read framebuffer's pixels at (0, 0, width, height).
    static Image Capture(int width, int height);
    [[nodiscard]] static tl::expected<void, std::string> WritePng(
        const std::filesystem::path& file, const Image& image);
};

} // namespace engine
