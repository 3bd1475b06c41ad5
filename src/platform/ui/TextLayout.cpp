/*
 * Turns a string into positioned glyphs, caret positions and a preferred size. Build flattens the
 * markup into one list of styled characters, picks a font size, lets Arrange split the list into
 * lines of indices, and then walks those lines with a pen. Glyphs are measured in whole pixel
 * sizes and scaled back to local units by `unit`, so measuring and placing must use the same pixel
 * size. Arrange and Width change no members, which lets Build run them as trials for best fit and
 * again for the preferred size.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/ui/RichText.h"
#include "platform/ui/Utf8.h"

namespace engine {

namespace {

// Markup adds to the base style and cannot remove from it: an italic span in a bold text becomes
// BoldItalic.
Font::Style Combine(Font::Style base, bool bold, bool italic)
{
    bold = bold || base == Font::Style::Bold || base == Font::Style::BoldItalic;
    italic = italic || base == Font::Style::Italic || base == Font::Style::BoldItalic;
    return bold ? (italic ? Font::Style::BoldItalic : Font::Style::Bold)
                : (italic ? Font::Style::Italic : Font::Style::Regular);
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }
bool IsBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// Size 14 at 1.5 pixels per unit gives 21. The lower bound keeps zero or negative sizes at one
// pixel.
int PixelSize(int size, float pixelsPerUnit)
{
    // A size from the scene times the screen's scale may pass what an int holds.
    double pixels = std::round(static_cast<double>(size) * pixelsPerUnit);
    return static_cast<int>(std::clamp(pixels, 1.0, static_cast<double>(INT_MAX)));
}

} // namespace

float TextLayout::Advance(size_t index, size_t previous, bool hasPrevious, int pixelSize) const
{
    const Char& c = chars[index];
    const Font* font = Font::Get(c.style);
    if (!font) return 0.0f;
    float advance = font->GlyphOf(c.code, pixelSize).advance;
    // Kerning is looked up in a single face, so a pair that spans two styles gets none.
    if (hasPrevious && chars[previous].style == c.style)
        advance += font->Kerning(chars[previous].code, c.code, pixelSize);
    return advance;
}

float TextLayout::Width(const std::vector<size_t>& line, int pixelSize, float unit) const
{
    // Trailing spaces do not count, so they neither make a line too wide nor shift centred or
    // right-aligned text.
    size_t end = line.size();
    while (end > 0 && IsSpace(chars[line[end - 1]].code))
        --end;
    float width = 0.0f;
    for (size_t i = 0; i < end; ++i)
        width += Advance(line[i], i > 0 ? line[i - 1] : 0, i > 0, pixelSize);
    return width * unit;
}

bool TextLayout::Arrange(const Settings& settings, int size, std::vector<LineChars>& lines) const
{
    lines.clear();
    // Guards the division below against a zero or negative scale.
    float ppu = settings.pixelsPerUnit > 0.0f ? settings.pixelsPerUnit : 1.0f;
    int pixelSize = PixelSize(size, ppu);
    float unit = 1.0f / ppu;
    float limit = settings.area.width;

    LineChars line;
    float width = 0.0f;
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i].code;
        if (IsBreak(c)) {
            // The carriage return of a "\r\n" pair is skipped and the line feed ends the line; a
            // lone one breaks by itself.
            if (c == U'\r' && i + 1 < chars.size() && chars[i + 1].code == U'\n') continue;
            line.breakChar = i;
            lines.push_back(std::move(line));
            line = {};
            width = 0.0f;
            continue;
        }
        width += Advance(i, line.chars.empty() ? 0 : line.chars.back(), !line.chars.empty(), pixelSize) * unit;
        line.chars.push_back(i);
        // A space may hang over the edge, and a line's first character stays even when it is wider
        // than the area, so every wrapped line holds something. The 0.01 absorbs rounding.
        if (!settings.wrap || IsSpace(c) || width <= limit + 0.01f || line.chars.size() < 2) continue;
        // Too wide: move the last word to a new line, or break the word when it is the only one.
        size_t keep = line.chars.size() - 1;
        // Searches backwards from the character before the newest one. If "ab cd" overflows at
        // "d", the space at 2 gives keep = 3: "ab " stays and "cd" moves. Without a space just the
        // newest character moves.
        for (size_t k = line.chars.size() - 1; k-- > 0;)
            if (IsSpace(chars[line.chars[k]].code)) {
                keep = k + 1;
                break;
            }
        LineChars rest;
        rest.chars.assign(line.chars.begin() + static_cast<long>(keep), line.chars.end());
        line.chars.resize(keep);
        lines.push_back(std::move(line));
        line = std::move(rest);
        // Measured afresh because the first character moved no longer has a neighbour to kern
        // with.
        width = Width(line.chars, pixelSize, unit);
    }
    // Pushed even when empty: an empty text has one line, and a final line break opens another.
    lines.push_back(std::move(line));

    const Font* font = Font::Get(settings.style);
    if (!font) return true;
    Font::LineMetrics metrics = font->Metrics(pixelSize);
    float lineHeight = (metrics.ascent - metrics.descent + metrics.lineGap) * settings.lineSpacing * unit;
    bool fits = lines.size() * lineHeight <= settings.area.height + 0.01f;
    // Checked with wrapping off too, so best fit also shrinks lines that are too long.
    for (const LineChars& each : lines)
        fits = fits && Width(each.chars, pixelSize, unit) <= limit + 0.01f;
    return fits;
}

void TextLayout::Build(const Settings& settings)
{
    chars.clear();
    glyphList.clear();
    lineList.clear();
    if (settings.richText) {
        for (const RichText::Span& span : RichText::Parse(settings.text, settings.color))
            for (char32_t c : span.text)
                chars.push_back({ c, span.color, Combine(settings.style, span.bold, span.italic) });
    } else {
        for (char32_t c : Utf8::Decode(settings.text))
            chars.push_back({ c, settings.color, settings.style });
    }
    // Line breaks are kept here, so `visible`, `chars` and `carets` share the same indices.
    visible.clear();
    for (const Char& c : chars)
        visible.push_back(c.code);

    float ppu = settings.pixelsPerUnit > 0.0f ? settings.pixelsPerUnit : 1.0f;
    float unit = 1.0f / ppu;
    std::vector<LineChars> lines;
    usedSize = std::max(1, settings.fontSize);
    if (settings.bestFit) {
        // In 64 bits: sizes from the scene may be near the largest int, and middle + 1 past it.
        int64_t low = std::max(1, std::min(settings.minSize, settings.maxSize));
        int64_t high = std::max<int64_t>(low, settings.maxSize);
        // Remains the answer when not even the smallest size fits.
        usedSize = static_cast<int>(low);
        // Binary search for the largest fitting size, on the premise that sizes below a fitting
        // one fit too. Between 10 and 40 it tries 25 first, then 33 if that fits or 17 if it does
        // not.
        while (low <= high) {
            int64_t middle = (low + high) / 2;
            if (Arrange(settings, static_cast<int>(middle), lines)) {
                usedSize = static_cast<int>(middle);
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
    }
    // Needed after the search as well, since its last trial may have been a larger size that
    // failed.
    Arrange(settings, usedSize, lines);

    int pixelSize = PixelSize(usedSize, ppu);
    const Font* font = Font::Get(settings.style);
    Font::LineMetrics metrics = font ? font->Metrics(pixelSize) : Font::LineMetrics {};
    height = (metrics.ascent - metrics.descent + metrics.lineGap) * settings.lineSpacing * unit;
    ascender = metrics.ascent * unit;
    if (settings.truncate && height > 0.0f) {
        // The area comes from the scene and may be any size: compare before converting.
        float fitting = std::floor((settings.area.height + 0.01f) / height);
        // Area height 50 with line height 20 keeps two lines, dropping from the bottom. The
        // negated comparison also sends a NaN into the branch, where it keeps no lines.
        if (!(fitting >= static_cast<float>(lines.size())))
            lines.resize(fitting > 0.0f ? static_cast<size_t>(fitting) : 0);
    }

    // Characters on truncated lines keep this default, the start of the first line at the top
    // left.
    carets.assign(chars.size() + 1, glm::vec2(settings.area.x, settings.area.max().y - ascender));
    float total = static_cast<float>(lines.size()) * height;
    // y grows upwards. An area 100 high with 40 of text, aligned to the middle, starts 30 below
    // the top edge. Text taller than the area makes the difference negative and spills over
    // according to the alignment.
    float top = settings.area.max().y - (settings.area.height - total) * settings.alignment.y;
    glm::vec2 end = carets.back();
    for (size_t n = 0; n < lines.size(); ++n) {
        const LineChars& line = lines[n];
        Line placed;
        placed.baseline = top - ascender - static_cast<float>(n) * height;
        placed.width = Width(line.chars, pixelSize, unit);
        placed.left = settings.area.x + (settings.area.width - placed.width) * settings.alignment.x;
        float pen = placed.left;
        for (size_t i = 0; i < line.chars.size(); ++i) {
            size_t index = line.chars[i];
            const Char& c = chars[index];
            // Set before the font check so that a character without a font still gets a caret; the
            // kerned position replaces it below.
            carets[index] = { pen, placed.baseline };
            const Font* face = Font::Get(c.style);
            if (!face) continue;
            if (i > 0 && chars[line.chars[i - 1]].style == c.style)
                pen += face->Kerning(chars[line.chars[i - 1]].code, c.code, pixelSize) * unit;
            carets[index].x = pen;
            const Font::Glyph& g = face->GlyphOf(c.code, pixelSize);
            // Spaces and empty glyphs get no quad but still advance the pen.
            if (g.max.x > g.min.x && g.max.y > g.min.y && !IsSpace(c.code))
                glyphList.push_back({ glm::vec2(pen, placed.baseline) + g.min * unit,
                    glm::vec2(pen, placed.baseline) + g.max * unit, c.code, pixelSize, c.style, c.color });
            pen += g.advance * unit;
        }
        // The pen has passed trailing spaces too, so this can lie to the right of left + width.
        end = { pen, placed.baseline };
        if (line.breakChar < chars.size()) {
            // A caret before a line break stands at the end of the line it closes; both halves of
            // "\r\n" share that place.
            carets[line.breakChar] = end;
            if (line.breakChar > 0 && chars[line.breakChar].code == U'\n' && chars[line.breakChar - 1].code == U'\r')
                carets[line.breakChar - 1] = end;
        }
        lineList.push_back(placed);
    }
    carets.back() = end;

    // Preferred size: the text on unwrapped lines at the asked size.
    Settings unwrapped = settings;
    unwrapped.wrap = false;
    std::vector<LineChars> natural;
    // Uses the asked size even when best fit chose another, so the result does not depend on the
    // area.
    Arrange(unwrapped, settings.fontSize, natural);
    int naturalPixels = PixelSize(std::max(1, settings.fontSize), ppu);
    Font::LineMetrics naturalMetrics = font ? font->Metrics(naturalPixels) : Font::LineMetrics {};
    preferred = glm::vec2(0.0f,
        static_cast<float>(natural.size()) * (naturalMetrics.ascent - naturalMetrics.descent + naturalMetrics.lineGap)
            * settings.lineSpacing * unit);
    for (const LineChars& line : natural)
        preferred.x = std::max(preferred.x, Width(line.chars, naturalPixels, unit));
}

glm::vec2 TextLayout::CaretPosition(size_t index) const
{
    // Before the first Build there are no carets; later, an index past the end is clamped to the
    // end of the text.
    if (carets.empty()) return glm::vec2(0.0f);
    return carets[std::min(index, carets.size() - 1)];
}

} // namespace engine
