#include "platform/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/render/AssetRegistry.h"
#include "platform/render/GraphicsDevice.h"

namespace engine {

namespace {
AssetRegistry<Texture>& Registry()
{
    return Context::Current().Get<AssetRegistry<Texture>>();
}

glm::vec4 ReadColor(const nlohmann::json& in, const char* key, const glm::vec4& fallback)
{
    auto it = in.find(key);
    if (it == in.end() || !it->is_array() || it->size() < 3) return fallback;
    glm::vec4 color = fallback;
    for (size_t i = 0; i < std::min<size_t>(4, it->size()); ++i)
        if ((*it)[i].is_number()) color[static_cast<int>(i)] = (*it)[i].get<float>();
    return color;
}

uint8_t Byte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

void Put(std::vector<uint8_t>& pixels, size_t index, const glm::vec4& color)
{
    for (int c = 0; c < 4; ++c)
        pixels[index * 4 + static_cast<size_t>(c)] = Byte(color[c]);
}
} // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> pixels)
    : width(std::max(1, width))
    , height(std::max(1, height))
    , pixels(std::move(pixels))
    , id(Registry().NewId())
{
    this->pixels.resize(static_cast<size_t>(this->width) * static_cast<size_t>(this->height) * 4, 255);
}

Texture::~Texture()
{
    if (glTexture && GraphicsDevice::Owns(gpuGeneration)) glDeleteTextures(1, &glTexture);
}

std::shared_ptr<Texture> Texture::Solid(const glm::vec4& color)
{
    std::vector<uint8_t> pixels(4);
    Put(pixels, 0, color);
    auto texture = std::make_shared<Texture>(1, 1, std::move(pixels));
    texture->mipmaps = false;
    Registry().Add(texture->id, texture);
    return texture;
}

std::shared_ptr<Texture> Texture::FromRecipe(const nlohmann::json& in)
{
    if (!in.is_object()) return nullptr;
    std::string kind = in.value("kind", std::string("solid"));
    int w = 64, h = 64;
    if (auto size = in.find("size"); size != in.end() && size->is_array() && size->size() == 2
        && (*size)[0].is_number_integer() && (*size)[1].is_number_integer()) {
        w = (*size)[0].get<int>();
        h = (*size)[1].get<int>();
    }
    if (w < 1 || h < 1 || w > 4096 || h > 4096) {
        Log::Warn("render: texture recipe size {} x {} is outside 1..4096", w, h);
        return nullptr;
    }
    glm::vec4 a = ReadColor(in, "colorA", glm::vec4(1.0f));
    glm::vec4 b = ReadColor(in, "colorB", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    int cells = std::max(1, in.value("cells", 8));
    if (kind == "solid") w = h = 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint32_t seed = in.value("seed", 1u) * 2654435761u + 1u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t index = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            glm::vec4 color = a;
            if (kind == "checker") {
                int cx = x * cells / w, cy = y * cells / h;
                color = (cx + cy) % 2 == 0 ? a : b;
            } else if (kind == "stripes") {
                color = (x * cells / w) % 2 == 0 ? a : b;
            } else if (kind == "noise") {
                // xorshift per pixel: a fixed pattern for a given seed
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                color = glm::mix(a, b, static_cast<float>(seed & 0xFFFF) / 65535.0f);
            } else if (kind != "solid") {
                Log::Warn("render: texture recipe kind '{}' is unknown", kind);
                return nullptr;
            }
            Put(pixels, index, color);
        }
    auto texture = std::make_shared<Texture>(w, h, std::move(pixels));
    texture->recipe = in;
    texture->name = in.value("name", std::string());
    texture->filter = in.value("filter", std::string("linear")) == "point" ? Filter::Point : Filter::Linear;
    texture->wrap = in.value("wrap", std::string("repeat")) == "clamp" ? Wrap::Clamp : Wrap::Repeat;
    texture->mipmaps = in.value("mipmaps", kind != "solid");
    Registry().Add(texture->id, texture);
    return texture;
}

glm::vec4 Texture::GetPixel(int x, int y) const
{
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    size_t index = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return glm::vec4(pixels[index], pixels[index + 1], pixels[index + 2], pixels[index + 3]) / 255.0f;
}

void Texture::SetPixels(std::vector<uint8_t> newPixels)
{
    pixels = std::move(newPixels);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    gpuStale = true;
}

unsigned Texture::GlTexture() const
{
    if (!GraphicsDevice::Available()) return 0;
    if (!glTexture || !GraphicsDevice::Owns(gpuGeneration)) {
        glGenTextures(1, &glTexture);
        gpuGeneration = GraphicsDevice::Generation();
        gpuStale = true;
    }
    if (gpuStale) {
        gpuStale = false;
        glBindTexture(GL_TEXTURE_2D, glTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        bool mips = mipmaps && filter == Filter::Linear;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        GLint magnify = filter == Filter::Point ? GL_NEAREST : GL_LINEAR;
        GLint minify = filter == Filter::Point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
        GLint mode = wrap == Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    }
    return glTexture;
}

void Texture::WriteRef(const Texture* texture, nlohmann::json& out)
{
    if (!texture) {
        out = nullptr;
        return;
    }
    out = texture->recipe.is_object() ? texture->recipe : nlohmann::json::object();
    out["id"] = texture->id;
    if (!texture->name.empty()) out["name"] = texture->name;
    if (!texture->recipe.is_object()) out["size"] = { texture->width, texture->height };
}

bool Texture::ReadRef(const nlohmann::json& in, std::shared_ptr<Texture>& texture)
{
    if (in.is_null()) {
        texture.reset();
        return true;
    }
    if (in.is_string()) {
        auto named = Registry().FindName(in.get<std::string>());
        if (!named) return false;
        texture = named;
        return true;
    }
    if (!in.is_object()) return false;
    if (auto id = in.find("id"); id != in.end() && id->is_number_unsigned())
        if (auto live = Registry().FindId(id->get<uint64_t>())) {
            texture = live;
            return true;
        }
    std::string name = in.value("name", std::string());
    if (!name.empty())
        if (auto named = Registry().FindName(name)) {
            texture = named;
            return true;
        }
    nlohmann::json recipe = in;
    recipe.erase("id");
    auto made = FromRecipe(recipe);
    if (!made) return false;
    if (!name.empty()) Registry().Name(name, made);
    texture = made;
    return true;
}

} // namespace engine
