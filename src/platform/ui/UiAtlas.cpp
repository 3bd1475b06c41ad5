/*
 * Packs small images into one pixel buffer and mirrors it to a GL texture. Place copies pixels in
 * and widens the range of changed rows; GlTexture later uploads that range, so packing itself
 * needs no GL context. Clear empties the buffer and raises the generation, after which regions
 * handed out earlier no longer describe their images.
 */
#include "platform/ui/UiAtlas.h"

#include <algorithm>
#include <cstring>

#include <epoxy/gl.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
constexpr int kPadding = 1; ///< empty pixels around each region so filtering does not bleed
} // namespace

UiAtlas& UiAtlas::Main()
{
    return Context::Current().Get<UiAtlas>();
}

UiAtlas::UiAtlas()
    : data(static_cast<size_t>(kSize) * kSize * 4, 0)
{
    Clear();
}

void UiAtlas::Clear()
{
    std::fill(data.begin(), data.end(), 0);
    shelfX = shelfY = shelfHeight = 0;
    ++gen;
    isDirty = true;
    dirtyTop = 0;
    // All rows count as changed, because the wiped ones must reach the texture too.
    dirtyBottom = kSize;
    // A 4×4 white block: sampling its middle stays white under linear filtering.
    uint8_t block[4 * 4 * 4];
    std::memset(block, 255, sizeof block);
    if (auto placed = TryPlace(4, 4, block)) {
        white = *placed;
        glm::vec2 middle = (white.uvMin + white.uvMax) * 0.5f;
        // Both corners collapse to the centre, so a quad of any size samples that single point.
        white.uvMin = white.uvMax = middle;
    }
}

// Fills shelves from left to right, each as high as its tallest image. A 30 by 20 image in an
// empty atlas takes 32 by 22 with its padding: its region starts at (1, 1) and the next one begins
// at x = 32.
std::optional<UiAtlas::Region> UiAtlas::TryPlace(int width, int height, const uint8_t* rgba)
{
    if (width <= 0 || height <= 0) return std::nullopt;
    int paddedW = width + 2 * kPadding, paddedH = height + 2 * kPadding;
    if (paddedW > kSize || paddedH > kSize) return std::nullopt;
    if (shelfX + paddedW > kSize) {
        // The row is full: the next shelf starts below the tallest image of this one, and the
        // space left at its end is not used again.
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + paddedH > kSize) return std::nullopt;
    Region region;
    region.x = shelfX + kPadding;
    region.y = shelfY + kPadding;
    region.width = width;
    region.height = height;
    for (int row = 0; row < height; ++row)
        std::memcpy(&data[(static_cast<size_t>(region.y + row) * kSize + region.x) * 4],
            rgba + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
    region.uvMin = glm::vec2(region.x, region.y) / float(kSize);
    region.uvMax = glm::vec2(region.x + width, region.y + height) / float(kSize);
    shelfX += paddedW;
    shelfHeight = std::max(shelfHeight, paddedH);
    // After an upload the range starts anew; otherwise it grows to cover both. Padding rows are
    // left out because they are still zero from Clear.
    if (!isDirty) {
        dirtyTop = region.y;
        dirtyBottom = region.y + height;
    } else {
        dirtyTop = std::min(dirtyTop, region.y);
        dirtyBottom = std::max(dirtyBottom, region.y + height);
    }
    isDirty = true;
    return region;
}

std::optional<UiAtlas::Region> UiAtlas::Place(int width, int height, const uint8_t* rgba)
{
    if (auto placed = TryPlace(width, height, rgba)) return placed;
    // Starting over frees the space of images no longer drawn, but callers must compare
    // generation() to notice that their regions are void.
    Clear();
    if (auto placed = TryPlace(width, height, rgba)) return placed;
    Log::Warn("ui: an image of {} × {} pixels does not fit the interface atlas; not drawn", width, height);
    return std::nullopt;
}

unsigned UiAtlas::GlTexture()
{
    if (!texture) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The first upload sends the whole buffer, so no changed rows remain.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        isDirty = false;
    } else if (isDirty) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // Whole rows are sent, so the source is one contiguous block starting at dirtyTop.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop, kSize, dirtyBottom - dirtyTop, GL_RGBA, GL_UNSIGNED_BYTE,
            &data[static_cast<size_t>(dirtyTop) * kSize * 4]);
        isDirty = false;
    }
    return texture;
}

void UiAtlas::ReleaseGl(bool contextCurrent)
{
    if (texture && contextCurrent) glDeleteTextures(1, &texture);
    // The name is dropped even without a context. The pixels stay in `data`, so the next GlTexture
    // call can build a new texture from them.
    texture = 0;
    isDirty = true;
    dirtyTop = 0;
    dirtyBottom = kSize;
}

} // namespace engine
