/*
 * Reads the bound framebuffer into a top-down RGBA picture and writes such pictures as PNG,
 * reporting a failure as an error string.
 */
#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>

#include <cstring>

// Static: other parts of the program may bring their own copy of the writer.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

Screenshot::Image Screenshot::Capture(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // Packs rows without padding, as the buffer of width * 4 bytes a row expects; the setting
    // stays in place after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // GL's first row is the bottom one, so with height 3 the picture's row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
            bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
    // The window's alpha is whatever blending left; a picture is opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

tl::expected<void, std::string> Screenshot::WritePng(const std::filesystem::path& file, const Image& image)
{
    // A default Image is 0 x 0 and stops here; the size test also keeps the writer from reading
    // past the pixels.
    if (image.width <= 0 || image.height <= 0
        || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return tl::unexpected("render: " + file.string() + ": nothing was drawn to write");
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return tl::unexpected("render: " + file.string() + ": the screenshot cannot be written");
    return {};
}

} // namespace engine
