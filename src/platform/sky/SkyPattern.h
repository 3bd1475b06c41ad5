#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture;

/// The cloud pattern the sky shader reads: a small tiling texture made once in memory, so the
/// pixels look clouds up instead of summing noise.
namespace SkyPattern {

/// `size` × `size` values, 0..255, rows from the bottom: fractal value noise of five octaves
/// that tiles in both directions, evened out so that every value is equally common. The share
/// of texels at or above 255 × (1 - c) is then c: the cloud coverage reads as the share of sky
/// covered. The same `seed` gives the same values.
std::vector<uint8_t> CloudValues(int size, uint32_t seed);

/// CloudValues in the red, green and blue of an RGBA texture (alpha 255), linear, mipmapped
/// and repeating; 128 texels a side, 64 KiB.
std::shared_ptr<Texture> CloudTexture();

} // namespace SkyPattern

} // namespace engine
