#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// One RGBA texture that holds every sprite of the library and every glyph drawn so far, so
/// that most of the interface draws in one batch. Packed on the processor; the GL texture is
/// made and refreshed only from the UI renderer's overlay step. When it is full it starts
/// over (generation() changes) and whatever is drawn places itself again.
class UiAtlas {
public:
    static constexpr int kSize = 2048;

    struct Region {
        int x = 0, y = 0, width = 0, height = 0; ///< pixels; y counts rows from the top
        glm::vec2 uvMin { 0.0f }; ///< texture coordinates of the region's top-left pixel corner
        glm::vec2 uvMax { 0.0f }; ///< and of its bottom-right one
    };

    static UiAtlas& Main();

    /// Copies `rgba` (width × height × 4 bytes, rows top to bottom) in; nothing when it does not
    /// fit even after starting over.
    std::optional<Region> Place(int width, int height, const uint8_t* rgba);
    /// A pure white pixel, for shapes without a sprite.
    Region White() const { return white; }
    uint32_t generation() const { return gen; }
    /// Empties the atlas; everything placed has to place itself again.
    void Clear();

    const std::vector<uint8_t>& pixels() const { return data; }
    bool dirty() const { return isDirty; }
    /// The GL texture, created or refreshed as needed. Only with a current GL context.
    unsigned GlTexture();
    /// Forgets the GL texture (with a current context, deletes it).
    void ReleaseGl(bool contextCurrent);

private:
    friend class Context; // one atlas a run, made by the run's context
    UiAtlas();
    std::optional<Region> TryPlace(int width, int height, const uint8_t* rgba);

    std::vector<uint8_t> data;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    Region white;
    uint32_t gen = 1;
    bool isDirty = true;
    int dirtyTop = 0, dirtyBottom = kSize; ///< rows that changed since the last upload
    unsigned texture = 0;
};

} // namespace engine
