#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Font.h"
#include "platform/ui/Rect.h"

namespace engine {

/// Places the characters of a text in a rectangle: markup, line breaks ("\r\n" counts once),
/// wrapping at spaces (inside words when a word is longer than a line), alignment, truncation
/// and best fit. Works in the rectangle's local units without any GPU.
class TextLayout {
public:
    struct Settings {
        std::string text;
        int fontSize = 14; ///< canvas units
        Font::Style style = Font::Style::Regular;
        glm::vec2 alignment { 0.0f, 0.0f }; ///< x: 0 left, 0.5 centre, 1 right; y: 0 top, 0.5 middle, 1 bottom
        bool richText = true;
        bool wrap = true;
        bool truncate = false; ///< drop lines that do not fit the height
        float lineSpacing = 1.0f;
        bool bestFit = false;
        int minSize = 10;
        int maxSize = 40;
        glm::vec4 color { 1.0f };
        Rect area;
        float pixelsPerUnit = 1.0f; ///< screen pixels per unit, so glyphs are drawn sharp
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    struct Glyph {
        glm::vec2 min { 0.0f }; ///< local units
        glm::vec2 max { 0.0f };
        char32_t code = 0;
        int pixelSize = 0;
        Font::Style style = Font::Style::Regular;
        glm::vec4 color { 1.0f };
    };
    struct Line {
        float baseline = 0.0f;
        float left = 0.0f;
        float width = 0.0f;
    };

    void Build(const Settings& settings);

    const std::vector<Glyph>& glyphs() const { return glyphList; }
    const std::vector<Line>& lines() const { return lineList; }
    /// The font size used (best fit may shrink or grow it).
    int fontSize() const { return usedSize; }
    float lineHeight() const { return height; }
    float ascent() const { return ascender; }
    /// The visible characters after markup, in order (what carets count).
    const std::u32string& characters() const { return visible; }
    /// Where a caret before visible character `index` stands: (x, baseline) in local units.
    glm::vec2 CaretPosition(size_t index) const;
    /// Width and height the text needs unwrapped at the settings' size.
    glm::vec2 preferredSize() const { return preferred; }

private:
    struct Char {
        char32_t code;
        glm::vec4 color;
        Font::Style style;
    };
    struct LineChars {
        std::vector<size_t> chars; ///< indices into chars, trailing spaces included
        size_t breakChar = static_cast<size_t>(-1); ///< the line break that ended it, if one did
    };
    /// Breaks the text into lines at `size`; false when it does not fit the rectangle.
    bool Arrange(const Settings& settings, int size, std::vector<LineChars>& lines) const;
    float Width(const std::vector<size_t>& line, int pixelSize, float unit) const;
    float Advance(size_t index, size_t previous, bool hasPrevious, int pixelSize) const;

    std::vector<Char> chars;
    std::u32string visible;
    std::vector<Glyph> glyphList;
    std::vector<Line> lineList;
    std::vector<glm::vec2> carets; ///< per visible char, and one past the end
    int usedSize = 0;
    float height = 0.0f;
    float ascender = 0.0f;
    glm::vec2 preferred { 0.0f };
};

} // namespace engine
