#pragma once

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/Screenshot.h"

namespace checks {

/// One big picture made of equal tiles in columns and rows, each tile a rendered view with a
/// caption: what a contact sheet is. Pure pixel work on the processor.
class SheetImage {
public:
    static constexpr int kGap = 4; ///< pixels of background between and around the tiles
    static constexpr int kGlyphScale = 2; ///< caption letters are 5 × 7 cells of this many pixels

    SheetImage(int columns, int rows, int tileWidth, int tileHeight);

    int Columns() const { return columns; }
    int Rows() const { return rows; }
    const engine::Screenshot::Image& Image() const { return image; }

    /// Top-left pixel of a tile.
    glm::ivec2 TileOrigin(int index) const;
    /// Copies `picture` into the tile (cut to the tile's size, rows top down). Indices outside
    /// the sheet are ignored.
    void Paste(int index, const engine::Screenshot::Image& picture);
    /// Fills a tile with one colour (a tile with nothing to show).
    void Fill(int index, const glm::u8vec3& colour);
    /// Writes `text` in the tile's bottom-left corner on a dark band. Letters, digits, space and
    /// - : / . + are drawn (lower case as upper case); anything else as a blank.
    void Caption(int index, std::string_view text);

    /// The 5 × 7 cell pattern of a character, a row a byte from the top, bit 4 the leftmost
    /// cell; null for characters it has no pattern for.
    static const uint8_t* Glyph(char c);

private:
    void Set(int x, int y, const glm::u8vec3& colour);

    int columns;
    int rows;
    int tileWidth;
    int tileHeight;
    engine::Screenshot::Image image;
};

} // namespace checks
