/*
 * Keeps RGBA pixels of 8 bits per channel in memory and uploads them to GL when the texture is
 * first asked for. Textures come from raw pixels, one colour or a JSON recipe, and the factories
 * enter them in the current Context's registry, where ReadRef looks them up by id or name. Because
 * the pixels stay in memory, GlTexture can fill a new GL texture after the device generation
 * changes. WriteRef and ReadRef are the two ends of the JSON form, with the stored recipe as the
 * means to make a texture again.
 */
#include "platform/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "platform/context/Context.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/render/AssetRegistry.h"
#include "platform/render/GraphicsDevice.h"

namespace engine {

namespace {
AssetRegistry<Texture>& Registry()
{
    return Context::Current().Get<AssetRegistry<Texture>>();
}

using Recipe = tl::expected<std::shared_ptr<Texture>, std::string>;

// The recipe's `key` when it is there, else null.
const nlohmann::json* Key(const nlohmann::json& in, const char* key)
{
    auto it = in.find(key);
    return it == in.end() ? nullptr : &*it;
}

// One of `choices` by its text; `fallback` when the key is absent.
JsonUtil::Result<std::string> ReadChoice(
    const nlohmann::json& in, const char* key, std::initializer_list<const char*> choices, const char* fallback)
{
    // Only an absent key gives the fallback; a wrong type or an unknown word is an error that
    // lists the choices, so a typing mistake does not pass unnoticed.
    const nlohmann::json* value = Key(in, key);
    if (!value) return std::string(fallback);
    if (value->is_string())
        for (const char* choice : choices)
            if (value->get_ref<const std::string&>() == choice) return std::string(choice);
    std::string names;
    for (const char* choice : choices)
        names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", choice);
    return tl::unexpected(fmt::format("{}: expected one of {}, got {}", key, names, JsonUtil::Describe(*value)));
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
    // `pixels` alone would name the parameter, already moved from. Extra bytes are cut and absent
    // ones become 255: a 2 x 2 texture given 4 bytes keeps its first pixel, and the other three
    // are opaque white.
    this->pixels.resize(static_cast<size_t>(this->width) * static_cast<size_t>(this->height) * 4, 255);
}

Texture::~Texture()
{
    // A name from an earlier device generation is left alone, as it could now stand for another
    // texture.
    if (glTexture && GraphicsDevice::Owns(gpuGeneration)) glDeleteTextures(1, &glTexture);
}

// Sets no recipe, so WriteRef describes the result by its id and size.
std::shared_ptr<Texture> Texture::Solid(const glm::vec4& color)
{
    std::vector<uint8_t> pixels(4);
    Put(pixels, 0, color);
    auto texture = std::make_shared<Texture>(1, 1, std::move(pixels));
    texture->mipmaps = false;
    Registry().Add(texture->id, texture);
    return texture;
}

// For callers that need no error text: a bad recipe is logged and gives null.
std::shared_ptr<Texture> Texture::FromRecipe(const nlohmann::json& in)
{
    Recipe made = ReadRecipe(in);
    if (!made) {
        Log::Warn("render: texture recipe: {}", made.error());
        return nullptr;
    }
    return *made;
}

// Checks every key it knows before making any pixels, so a bad recipe registers nothing. Absent
// keys take defaults, and unknown keys are ignored but stay in the stored recipe.
Recipe Texture::ReadRecipe(const nlohmann::json& in)
{
    if (!in.is_object())
        return tl::unexpected(fmt::format("expected a texture recipe (an object), got {}", JsonUtil::Describe(in)));
    auto kind = ReadChoice(in, "kind", { "solid", "checker", "stripes", "noise" }, "solid");
    if (!kind) return tl::unexpected(kind.error());
    int w = 64, h = 64;
    if (const nlohmann::json* size = Key(in, "size")) {
        // Both start as errors, so a value that is not a pair ends in the same message as a number
        // out of range.
        JsonUtil::Result<int64_t> width = tl::unexpected(std::string()), height = width;
        if (size->is_array() && size->size() == 2) {
            width = JsonUtil::ReadInt((*size)[0], 1, kMaxRecipeSize);
            height = JsonUtil::ReadInt((*size)[1], 1, kMaxRecipeSize);
        }
        if (!width || !height)
            return tl::unexpected(fmt::format("size: expected [width, height] in whole pixels from 1 to {}, got {}",
                kMaxRecipeSize, JsonUtil::Describe(*size)));
        w = static_cast<int>(*width);
        h = static_cast<int>(*height);
    }
    // Without colours in the recipe, A is opaque white and B opaque black.
    glm::vec4 a(1.0f), b(0.0f, 0.0f, 0.0f, 1.0f);
    for (auto [key, color] : { std::pair { "colorA", &a }, std::pair { "colorB", &b } })
        if (const nlohmann::json* value = Key(in, key)) {
            auto read = JsonUtil::ReadColor(*value);
            if (!read) return tl::unexpected(fmt::format("{}: {}", key, read.error()));
            *color = *read;
        }
    int cells = 8;
    if (const nlohmann::json* value = Key(in, "cells")) {
        auto read = JsonUtil::ReadInt(*value, 1, kMaxRecipeCells);
        if (!read) return tl::unexpected("cells: " + read.error());
        cells = static_cast<int>(*read);
    }
    uint32_t seed = 1;
    if (const nlohmann::json* value = Key(in, "seed")) {
        auto read = JsonUtil::ReadInt(*value, 0, UINT32_MAX);
        if (!read) return tl::unexpected("seed: " + read.error());
        seed = static_cast<uint32_t>(*read);
    }
    std::string name;
    if (const nlohmann::json* value = Key(in, "name")) {
        auto read = JsonUtil::ReadText(*value);
        if (!read) return tl::unexpected("name: " + read.error());
        name = std::move(*read);
    }
    auto filter = ReadChoice(in, "filter", { "linear", "point" }, "linear");
    if (!filter) return tl::unexpected(filter.error());
    auto wrap = ReadChoice(in, "wrap", { "repeat", "clamp" }, "repeat");
    if (!wrap) return tl::unexpected(wrap.error());
    bool mipmaps = *kind != "solid";
    if (const nlohmann::json* value = Key(in, "mipmaps")) {
        auto read = JsonUtil::ReadBool(*value);
        if (!read) return tl::unexpected("mipmaps: " + read.error());
        mipmaps = *read;
    }

    // One pixel is enough for a single colour; a given size is still checked above, then dropped.
    if (*kind == "solid") w = h = 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Unsigned arithmetic wraps, so large seeds are fine. The added 1 makes seed 0 start at 1,
    // since xorshift never leaves 0.
    uint32_t state = seed * 2654435761u + 1u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t index = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            glm::vec4 color = a;
            if (*kind == "checker") {
                // `cells` counts the squares along each side, whatever the shape. With w = 64 and
                // 8 cells, x = 9 gives 72 / 64 = 1; in the top row cy is 0, the sum is odd and the
                // pixel takes B.
                int cx = x * cells / w, cy = y * cells / h;
                color = (cx + cy) % 2 == 0 ? a : b;
            } else if (*kind == "stripes") {
                // Only x matters, so each stripe runs the full height.
                color = (x * cells / w) % 2 == 0 ? a : b;
            } else if (*kind == "noise") {
                // xorshift per pixel: a fixed pattern for a given seed
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                // The low 16 bits become a weight from 0 (A) to 1 (B). The state carries on from
                // pixel to pixel, so the order of the loops and the width are part of the pattern.
                color = glm::mix(a, b, static_cast<float>(state & 0xFFFF) / 65535.0f);
            }
            Put(pixels, index, color);
        }
    auto texture = std::make_shared<Texture>(w, h, std::move(pixels));
    // Kept as given, so that WriteRef can write it out again.
    texture->recipe = in;
    texture->name = std::move(name);
    texture->filter = *filter == "point" ? Filter::Point : Filter::Linear;
    texture->wrap = *wrap == "clamp" ? Wrap::Clamp : Wrap::Repeat;
    texture->mipmaps = mipmaps;
    Registry().Add(texture->id, texture);
    return texture;
}

// Coordinates outside the image read the nearest edge pixel, even when the wrap mode is Repeat.
// Bytes return as 0..1, so 128 gives about 0.502.
glm::vec4 Texture::GetPixel(int x, int y) const
{
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    size_t index = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return glm::vec4(pixels[index], pixels[index + 1], pixels[index + 2], pixels[index + 3]) / 255.0f;
}

// The size stays as it was: the new bytes are cut or filled with 255 to fit it. The upload waits
// for the next GlTexture call, so no GL is needed here.
void Texture::SetPixels(std::vector<uint8_t> newPixels)
{
    pixels = std::move(newPixels);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    gpuStale = true;
}

// Returns 0 without a graphics device. It binds the texture only when it uploads, so callers must
// bind the result themselves and expect the active unit's binding to change.
unsigned Texture::GlTexture() const
{
    if (!GraphicsDevice::Available()) return 0;
    // After a change of generation the old name is dropped without deleting it, and marking the
    // pixels stale fills the new texture from memory.
    if (!glTexture || !GraphicsDevice::Owns(gpuGeneration)) {
        glGenTextures(1, &glTexture);
        gpuGeneration = GraphicsDevice::Generation();
        gpuStale = true;
    }
    if (gpuStale) {
        gpuStale = false;
        glBindTexture(GL_TEXTURE_2D, glTexture);
        // Rows lie back to back, whatever alignment an earlier upload has set.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Point filtering never samples mipmaps, so none are made for it.
        bool mips = mipmaps && filter == Filter::Linear;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        GLint magnify = filter == Filter::Point ? GL_NEAREST : GL_LINEAR;
        // GL's default minifying filter expects mipmaps, and a texture without them would be
        // incomplete, so this has to be set in either case.
        GLint minify = filter == Filter::Point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
        // Filter and wrap are sent along with the pixels; changing the fields alone does not reach
        // a texture already uploaded.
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
    // The live id and name are written over those in the recipe. A 1 x 1 texture with id 7, no
    // recipe and no name becomes {"id": 7, "size": [1, 1]}.
    out = texture->recipe.is_object() ? texture->recipe : nlohmann::json::object();
    out["id"] = texture->id;
    if (!texture->name.empty()) out["name"] = texture->name;
    if (!texture->recipe.is_object()) out["size"] = { texture->width, texture->height };
}

// Null clears the reference and a string must be a known name. An object is tried by id, then by
// name, and only then made as a recipe, so references to a live texture share it. On failure
// `texture` keeps its value and one line is added to `problems`.
bool Texture::ReadRef(const nlohmann::json& in, std::shared_ptr<Texture>& texture, std::vector<std::string>& problems)
{
    if (in.is_null()) {
        texture.reset();
        return true;
    }
    if (in.is_string()) {
        auto named = Registry().FindName(in.get<std::string>());
        if (!named) {
            problems.push_back(fmt::format("no texture is called {}", JsonUtil::Quote(in.get<std::string>())));
            return false;
        }
        texture = named;
        return true;
    }
    if (!in.is_object()) {
        problems.push_back(fmt::format("expected a texture name, a recipe or null, got {}", JsonUtil::Describe(in)));
        return false;
    }
    // A negative or non-numeric id is passed over without an error, and the name is tried next.
    if (auto id = in.find("id"); id != in.end() && id->is_number_unsigned())
        if (auto live = Registry().FindId(id->get<uint64_t>())) {
            texture = live;
            return true;
        }
    if (auto name = in.find("name");
        name != in.end() && name->is_string() && !name->get_ref<const std::string&>().empty())
        if (auto named = Registry().FindName(name->get<std::string>())) {
            texture = named;
            return true;
        }
    // The id found no live texture, so it is kept out of the recipe that the new one stores; the
    // new texture has its own.
    nlohmann::json recipe = in;
    recipe.erase("id");
    auto made = ReadRecipe(recipe);
    if (!made) {
        problems.push_back(made.error());
        return false;
    }
    // Lets later references with this name find the texture instead of making another.
    if (!(*made)->name.empty()) Registry().Name((*made)->name, *made);
    texture = *made;
    return true;
}

} // namespace engine
