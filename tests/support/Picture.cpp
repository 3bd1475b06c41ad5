/*
 * Decodes a PNG into RGBA bytes, top row first, and answers colour probes given from the bottom
 * left; At averages what Rgb returns, so both share one flip and one off-picture marker.
 */
#include "support/Picture.h"

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace testing_support {

bool Picture::Load(const std::filesystem::path& file)
{
    int channels = 0;
    // Asking for four channels keeps the 4-byte stride Rgb relies on, whatever the file holds.
    uint8_t* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        rgba.clear();
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

glm::ivec3 Picture::Rgb(float x, float y) const
{
    // Flips y to the stored row order: at height 180, y = 0 reads row 179.
    int px = static_cast<int>(x), py = height - 1 - static_cast<int>(y);
    if (px < 0 || py < 0 || px >= width || py >= height) return glm::ivec3(-1);
    const uint8_t* p = &rgba[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4];
    return { p[0], p[1], p[2] };
}

glm::vec3 Picture::At(glm::vec2 point) const
{
    glm::vec3 sum(0.0f);
    int count = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            glm::ivec3 c = Rgb(point.x + static_cast<float>(dx), point.y + static_cast<float>(dy));
            // Off-picture pixels stay out of the mean: around (0, 0) only 9 of 25 count.
            if (c.r < 0) continue;
            sum += glm::vec3(c) / 255.0f;
            ++count;
        }
    return count ? sum / static_cast<float>(count) : glm::vec3(-1.0f);
}

} // namespace testing_support
