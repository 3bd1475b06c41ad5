#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/UiAtlas.h"

namespace engine {

/// A typeface of DejaVu Sans (from fonts-dejavu-core) read with stb_truetype. Sizes are em
/// sizes in pixels. Glyphs are measured and rasterised on the processor when first asked for
/// and placed in the interface atlas when first drawn.
class Font {
public:
    enum class Style { Regular, Bold, Italic, BoldItalic };

    struct LineMetrics {
        float ascent = 0.0f; ///< pixels above the baseline
        float descent = 0.0f; ///< pixels below it (negative)
        float lineGap = 0.0f;
    };
    struct Glyph {
        int index = 0; ///< glyph number in the font
        float advance = 0.0f; ///< pixels
        glm::vec2 min { 0.0f }; ///< bitmap box from the pen on the baseline, y up, pixels
        glm::vec2 max { 0.0f };
    };

    /// The typeface of a style, loaded on first use; null (one log line) when its file cannot
    /// be read. A missing bold or italic face falls back to the regular one.
    static const Font* Get(Style style);
    static std::filesystem::path FilePath(Style style);

    LineMetrics Metrics(int pixelSize) const;
    const Glyph& GlyphOf(char32_t code, int pixelSize) const;
    float Kerning(char32_t left, char32_t right, int pixelSize) const;
    /// The glyph's place in the atlas, rasterised and placed as needed.
    UiAtlas::Region Region(char32_t code, int pixelSize) const;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    struct Impl;
    struct Cached {
        Glyph glyph;
        uint32_t placedIn = 0;
        UiAtlas::Region region;
    };
    explicit Font(std::unique_ptr<Impl> impl);
    Cached& Entry(char32_t code, int pixelSize) const;

    std::unique_ptr<Impl> impl;
    mutable std::unordered_map<uint64_t, Cached> glyphs;
};

} // namespace engine
