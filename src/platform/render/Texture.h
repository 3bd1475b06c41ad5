#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include "platform/render/AssetRef.h"

namespace engine {

/// A 2D image made from RGBA8 pixels in memory (the repository holds no image files).
/// Scene documents describe textures by a recipe:
///     { "kind": "checker", "size": [64, 64], "cells": 8, "colorA": [1,1,1,1], "colorB": [0.2,0.2,0.2,1] }
/// Kinds: "solid" (colorA), "checker", "stripes" (`cells` stripes across U), "noise" (colorA to
/// colorB, `seed`). Optional "name" shares the texture, "filter" ("linear", "point"),
/// "wrap" ("repeat", "clamp"), "mipmaps" (true).
class Texture {
public:
    enum class Filter { Point, Linear };
    enum class Wrap { Repeat, Clamp };

    /// `pixels` holds width × height × 4 bytes, rows from the bottom up (GL order).
    Texture(int width, int height, std::vector<uint8_t> pixels);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Longest side, in pixels, of a texture made from a recipe.
    static constexpr int kMaxRecipeSize = 4096;
    /// Most checks or stripes across a recipe's texture: one per pixel at the largest size.
    static constexpr int kMaxRecipeCells = kMaxRecipeSize;

    static std::shared_ptr<Texture> Solid(const glm::vec4& color);
    /// Null (one log line) for a recipe it cannot make.
    static std::shared_ptr<Texture> FromRecipe(const nlohmann::json& recipe);
    /// The texture a recipe makes, or what is wrong with it ("cells: expected a whole number
    /// from 1 to 4096, got null"). Logs nothing.
    [[nodiscard]] static tl::expected<std::shared_ptr<Texture>, std::string> ReadRecipe(const nlohmann::json& recipe);

    std::string name;
    Filter filter = Filter::Linear;
    Wrap wrap = Wrap::Repeat;
    bool mipmaps = true;

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    /// The RGBA colour of a pixel, 0..1 (x from the left, y from the bottom).
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixels(std::vector<uint8_t> newPixels);
    uint64_t Id() const { return id; }

    /// GL: the texture object, uploaded on first use; 0 without a context.
    unsigned GlTexture() const;

    static void WriteRef(const Texture* texture, nlohmann::json& out);
    /// False, with the reason in `problems`, when `in` names no texture and is no recipe.
    static bool ReadRef(
        const nlohmann::json& in, std::shared_ptr<Texture>& texture, std::vector<std::string>& problems);

private:
    int width;
    int height;
    std::vector<uint8_t> pixels;
    nlohmann::json recipe; ///< how it was made, for the scene dump
    uint64_t id;
    mutable unsigned glTexture = 0;
    mutable uint32_t gpuGeneration = 0;
    mutable bool gpuStale = true;
};

using TextureRef = AssetRef<Texture>;

} // namespace engine
