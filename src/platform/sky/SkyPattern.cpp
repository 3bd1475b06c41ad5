/*
 * Builds a tiling cloud pattern by summing octaves of smooth noise and then replacing each sum by
 * its rank. Hash turns a grid corner into repeatable bits, Lattice wraps the corner and scales the
 * bits to 0..1, and ValueNoise blends four corners for a point. CloudValues adds and ranks the
 * results, and CloudTexture copies them into grey texels. Nothing is kept between calls, so equal
 * arguments give equal patterns.
 */
#include "platform/sky/SkyPattern.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/render/Texture.h"

namespace engine::SkyPattern {

namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t octave, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ octave * 0xcb1ab31fu ^ seed * 0x165667b1u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float Lattice(int x, int y, int period, uint32_t octave, uint32_t seed)
{
    // C++ remainders keep the sign, so the period is added before the second one: with period 4,
    // -1 becomes 3 and 4 becomes 0. Sharing corners this way makes opposite edges meet.
    auto wrap = [period](int v) { return static_cast<uint32_t>(((v % period) + period) % period); };
    return static_cast<float>(Hash(wrap(x), wrap(y), octave, seed) & 0xFFFFu) / 65535.0f;
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease; 0.5 stays 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

/// Value noise with `period` cells across the unit square, tiling at its edges.
float ValueNoise(float u, float v, int period, uint32_t octave, uint32_t seed)
{
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = Fade(x - static_cast<float>(x0)), fy = Fade(y - static_cast<float>(y0));
    float a = Lattice(x0, y0, period, octave, seed), b = Lattice(x0 + 1, y0, period, octave, seed);
    float c = Lattice(x0, y0 + 1, period, octave, seed), d = Lattice(x0 + 1, y0 + 1, period, octave, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

} // namespace

std::vector<uint8_t> CloudValues(int size, uint32_t seed)
{
    size = std::max(size, 1);
    size_t count = static_cast<size_t>(size) * static_cast<size_t>(size);
    std::vector<float> sum(count);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            float value = 0.0f, amplitude = 1.0f;
            for (uint32_t octave = 0; octave < 5; ++octave) {
                // The cells go 4, 8, 16, 32, 64 while the weights halve from 1 to 0.0625; whole
                // cell counts keep each octave tiling.
                value += amplitude * ValueNoise(u, v, 4 << octave, octave, seed);
                amplitude *= 0.5f;
            }
            sum[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = value;
        }
    // Even out the values by rank: equal shares of every level.
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t { 0 });
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sum[a] < sum[b]; });
    std::vector<uint8_t> values(count);
    // At 128 texels a side there are 16384 ranks, 64 to a level: rank 63 gives 0, rank 64 gives 1
    // and the last gives 255.
    for (size_t rank = 0; rank < count; ++rank)
        values[order[rank]] = static_cast<uint8_t>(rank * 256 / count);
    return values;
}

std::shared_ptr<Texture> CloudTexture()
{
    constexpr int kSize = 128;
    std::vector<uint8_t> values = CloudValues(kSize, 7);
    std::vector<uint8_t> pixels(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i) {
        pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = values[i];
        pixels[i * 4 + 3] = 255;
    }
    auto texture = std::make_shared<Texture>(kSize, kSize, std::move(pixels));
    texture->name = "Sky/Clouds";
    texture->filter = Texture::Filter::Linear;
    texture->wrap = Texture::Wrap::Repeat;
    texture->mipmaps = true;
    return texture;
}

} // namespace engine::SkyPattern
