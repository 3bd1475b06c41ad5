/*
 * Composes equal tiles into one RGBA picture, four bytes a pixel, rows top down. The constructor
 * fixes the buffer's size and paints it with the background; after that Paste, Fill and Caption
 * turn a tile index into a pixel origin and write there. Indices run row by row from the top left,
 * and those three ignore one outside the grid. A caption is drawn over whatever the tile holds, so
 * it has to come after the Paste or Fill of the same tile.
 */
#include "checks/world/SheetImage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace checks {

namespace {

// One character's pattern. 'L', for example, is six rows of 0x10, the leftmost cell alone, and a
// last row of 0x1F, all five cells.
struct GlyphRow {
    char c;
    uint8_t rows[7];
};

// A plain 5 × 7 pixel alphabet: enough for names, hours and numbers.
constexpr GlyphRow kGlyphs[] = {
    { 'A', { 0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 } },
    { 'B', { 0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E } },
    { 'C', { 0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E } },
    { 'D', { 0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E } },
    { 'E', { 0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F } },
    { 'F', { 0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10 } },
    { 'G', { 0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F } },
    { 'H', { 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 } },
    { 'I', { 0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E } },
    { 'J', { 0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C } },
    { 'K', { 0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11 } },
    { 'L', { 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F } },
    { 'M', { 0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11 } },
    { 'N', { 0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11 } },
    { 'O', { 0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E } },
    { 'P', { 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10 } },
    { 'Q', { 0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D } },
    { 'R', { 0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11 } },
    { 'S', { 0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E } },
    { 'T', { 0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04 } },
    { 'U', { 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E } },
    { 'V', { 0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04 } },
    { 'W', { 0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A } },
    { 'X', { 0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11 } },
    { 'Y', { 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04 } },
    { 'Z', { 0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F } },
    { '0', { 0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E } },
    { '1', { 0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E } },
    { '2', { 0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F } },
    { '3', { 0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E } },
    { '4', { 0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02 } },
    { '5', { 0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E } },
    { '6', { 0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E } },
    { '7', { 0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08 } },
    { '8', { 0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E } },
    { '9', { 0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C } },
    { '-', { 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00 } },
    { ':', { 0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00 } },
    { '/', { 0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10 } },
    { '.', { 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C } },
    { '+', { 0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00 } },
};

constexpr glm::u8vec3 kBackground { 24, 24, 28 };
constexpr glm::u8vec3 kBand { 0, 0, 0 };
constexpr glm::u8vec3 kInk { 255, 255, 255 };

} // namespace

// Sizes below 1 become 1, so the divisions by `columns` in TileOrigin are never by zero. The
// parameters hide the members of the same name, which is why the body reads the clamped values
// through `this`.
SheetImage::SheetImage(int columns, int rows, int tileWidth, int tileHeight)
    : columns(std::max(columns, 1))
    , rows(std::max(rows, 1))
    , tileWidth(std::max(tileWidth, 1))
    , tileHeight(std::max(tileHeight, 1))
{
    // A gap goes before each tile and one more after the last: 3 columns of 100 pixels give 3 *
    // 104 + 4 = 316.
    image.width = this->columns * (this->tileWidth + kGap) + kGap;
    image.height = this->rows * (this->tileHeight + kGap) + kGap;
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    // resize leaves the bytes zero, which would be transparent black; the gaps and unused tiles
    // need the background and full alpha.
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = kBackground.r;
        image.rgba[i + 1] = kBackground.g;
        image.rgba[i + 2] = kBackground.b;
        image.rgba[i + 3] = 255;
    }
}

// With 3 columns of 100 × 50 tiles, index 4 is column 1 of row 1 and starts at (4 + 104, 4 + 54) =
// (108, 58). The index is not checked here; the drawing methods check theirs before they ask.
glm::ivec2 SheetImage::TileOrigin(int index) const
{
    return { kGap + (index % columns) * (tileWidth + kGap), kGap + (index / columns) * (tileHeight + kGap) };
}

void SheetImage::Set(int x, int y, const glm::u8vec3& colour)
{
    // This clips to the whole picture, not to a tile, so a caller that has to stay inside its tile
    // must limit its own loops.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    uint8_t* pixel
        = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
    pixel[3] = 255;
}

void SheetImage::Paste(int index, const engine::Screenshot::Image& picture)
{
    if (index < 0 || index >= columns * rows) return;
    // The copy below relies on the stated width and height, so a picture whose buffer does not
    // match them is left out.
    if (picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) return;
    glm::ivec2 origin = TileOrigin(index);
    // There is no scaling: a larger picture loses its right and bottom edges, a smaller one leaves
    // the rest of the tile as it was.
    int width = std::min(picture.width, tileWidth);
    int height = std::min(picture.height, tileHeight);
    // Copied a row at a time because the two buffers have different row lengths. This goes past
    // Set and its bounds test, so the index check and the cut sizes above are what keep it inside
    // the buffer. Alpha is copied as it comes.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgba[(static_cast<size_t>(origin.y + y) * static_cast<size_t>(image.width)
                                    + static_cast<size_t>(origin.x))
                        * 4],
            &picture.rgba[static_cast<size_t>(y) * static_cast<size_t>(picture.width) * 4],
            static_cast<size_t>(width) * 4);
}

void SheetImage::Fill(int index, const glm::u8vec3& colour)
{
    if (index < 0 || index >= columns * rows) return;
    glm::ivec2 origin = TileOrigin(index);
    for (int y = 0; y < tileHeight; ++y)
        for (int x = 0; x < tileWidth; ++x)
            Set(origin.x + x, origin.y + y, colour);
}

const uint8_t* SheetImage::Glyph(char c)
{
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // cast to unsigned first.
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const GlyphRow& glyph : kGlyphs)
        if (glyph.c == upper) return glyph.rows;
    return nullptr;
}

void SheetImage::Caption(int index, std::string_view text)
{
    if (index < 0 || index >= columns * rows || text.empty()) return;
    // Five cells of letter and one blank cell: 12 pixels a character at a scale of 2.
    constexpr int kAdvance = 6 * kGlyphScale;
    constexpr int kPad = 2 * kGlyphScale;
    glm::ivec2 origin = TileOrigin(index);
    // Text that does not fit is cut, not wrapped: a tile 100 pixels wide holds (100 - 8) / 12 = 7
    // characters.
    int fits = std::max((tileWidth - 2 * kPad) / kAdvance, 0);
    int count = std::min(static_cast<int>(text.size()), fits);
    int bandHeight = 7 * kGlyphScale + 2 * kPad;
    int top = origin.y + tileHeight - bandHeight;
    // The band is 7 * 2 + 8 = 22 pixels high and as wide as the text needs; the max and min keep
    // it inside a tile smaller than that.
    for (int y = std::max(top, origin.y); y < origin.y + tileHeight; ++y)
        for (int x = origin.x; x < origin.x + std::min(count * kAdvance + 2 * kPad, tileWidth); ++x)
            Set(x, y, kBand);
    for (int i = 0; i < count; ++i) {
        const uint8_t* rowsOf = Glyph(text[static_cast<size_t>(i)]);
        // The band is already painted and `left` depends on i alone, so a skipped character still
        // takes up its place as a blank.
        if (!rowsOf) continue;
        int left = origin.x + kPad + i * kAdvance;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                // The mask moves from bit 4 to bit 0 as the column goes from 0 to 4: a row of 0x04
                // inks column 2 only.
                if (!(rowsOf[row] & (0x10 >> column))) continue;
                for (int dy = 0; dy < kGlyphScale; ++dy)
                    for (int dx = 0; dx < kGlyphScale; ++dx)
                        Set(left + column * kGlyphScale + dx, top + kPad + row * kGlyphScale + dy, kInk);
            }
    }
}

} // namespace checks
