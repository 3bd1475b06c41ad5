/*
 * Checks a sheet image made of equal tiles in a grid, numbered from 0 row by row with a gap around
 * each. The tests paste pictures, fill tiles and write captions, then read single pixels back to
 * see that a change lands in its own tile and nowhere else. Solid makes the pictures to paste and
 * PixelAt reads the result.
 */
#include "checks/world/SheetImage.h"

#include <gtest/gtest.h>

using checks::SheetImage;

namespace {

// Rows are stored one after another at four bytes a pixel: in an image 10 wide, pixel (2, 1)
// starts at byte (1 * 10 + 2) * 4 = 48. Alpha is left out. Nothing checks the range, so x and y
// must lie inside the image.
glm::u8vec3 PixelAt(const SheetImage& sheet, int x, int y)
{
    const auto& image = sheet.Image();
    const uint8_t* p
        = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
    return { p[0], p[1], p[2] };
}

engine::Screenshot::Image Solid(int width, int height, glm::u8vec3 colour)
{
    engine::Screenshot::Image picture;
    picture.width = width;
    picture.height = height;
    for (int i = 0; i < width * height; ++i)
        picture.rgba.insert(picture.rgba.end(), { colour.r, colour.g, colour.b, 255 });
    return picture;
}

TEST(SheetImage, TilesSitInRowsWithGapsAndPastesStayInTheirTile)
{
    SheetImage sheet(3, 2, 40, 20);
    constexpr int g = SheetImage::kGap;
    // One gap before each tile and one after the last: with a gap of 4 that is 3 * 44 + 4 = 136
    // wide and 2 * 24 + 4 = 52 high.
    EXPECT_EQ(sheet.Image().width, 3 * (40 + g) + g);
    EXPECT_EQ(sheet.Image().height, 2 * (20 + g) + g);
    // With three columns, index 4 is column 1, row 1, so its origin is one tile and one gap
    // further on each way; 44 and 24 hold for a gap of 4.
    EXPECT_EQ(sheet.TileOrigin(4), glm::ivec2(g + 44, g + 24)) << "index 4 is the middle of the second row";

    // A picture larger than the tile is cut to it: the neighbours keep the background.
    glm::u8vec3 background = PixelAt(sheet, 0, 0);
    sheet.Paste(4, Solid(60, 30, { 200, 10, 10 }));
    glm::ivec2 origin = sheet.TileOrigin(4);
    // The tile's first and last pixels are painted; the three after them lie just outside its
    // right, bottom and left edges.
    EXPECT_EQ(PixelAt(sheet, origin.x, origin.y), glm::u8vec3(200, 10, 10));
    EXPECT_EQ(PixelAt(sheet, origin.x + 39, origin.y + 19), glm::u8vec3(200, 10, 10));
    EXPECT_EQ(PixelAt(sheet, origin.x + 40, origin.y), background);
    EXPECT_EQ(PixelAt(sheet, origin.x, origin.y + 20), background);
    EXPECT_EQ(PixelAt(sheet, origin.x - 1, origin.y), background);
}

TEST(SheetImage, IgnoresTilesOutsideAndPicturesThatDoNotAddUp)
{
    SheetImage sheet(2, 2, 8, 8);
    // A copy, not a reference, so the calls below cannot change it. A 2 by 2 sheet has tiles 0 to
    // 3, which puts -1, 4, 5 and 7 outside.
    const auto before = sheet.Image().rgba;
    sheet.Paste(-1, Solid(8, 8, { 1, 2, 3 }));
    sheet.Paste(4, Solid(8, 8, { 1, 2, 3 }));
    engine::Screenshot::Image broken = Solid(8, 8, { 1, 2, 3 });
    // Nine rows of 8 pixels need 288 bytes and the picture holds 256, so copying the ninth row
    // would read past its end.
    broken.height = 9; // says more rows than it holds
    sheet.Paste(0, broken);
    sheet.Fill(7, { 9, 9, 9 });
    sheet.Caption(5, "X");
    EXPECT_EQ(sheet.Image().rgba, before);
}

TEST(SheetImage, CaptionWritesInkOnABandAtTheBottomOfItsTile)
{
    SheetImage sheet(1, 1, 200, 60);
    sheet.Fill(0, { 100, 150, 100 });
    sheet.Caption(0, "Volvo + Woods");
    glm::ivec2 origin = sheet.TileOrigin(0);
    // The limits start one past the tile, at 60 and 200, and shrink to the topmost white and the
    // leftmost black pixel. The fill colour is neither, so it is not counted.
    int ink = 0, band = 0, top = 60, left = 200;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            glm::u8vec3 p = PixelAt(sheet, origin.x + x, origin.y + y);
            if (p == glm::u8vec3(255, 255, 255)) {
                ++ink;
                top = std::min(top, y);
            }
            if (p == glm::u8vec3(0, 0, 0)) {
                ++band;
                left = std::min(left, x);
            }
        }
    EXPECT_GT(ink, 100);
    EXPECT_GT(band, ink);
    // The highest ink must lie within 7 * kGlyphScale + 6 pixels of the bottom: at a scale of 2,
    // below row 40.
    EXPECT_GT(top, 60 - 7 * SheetImage::kGlyphScale - 6) << "the caption sits in the bottom band";
    EXPECT_EQ(left, 0);
    EXPECT_EQ(PixelAt(sheet, origin.x + 199, origin.y), glm::u8vec3(100, 150, 100)) << "the rest of the tile is kept";
}

TEST(SheetImage, KnowsLettersDigitsAndMarksButNotOthers)
{
    for (char c : std::string("AZaz09-:/.+"))
        EXPECT_NE(SheetImage::Glyph(c), nullptr) << c;
    // Compares pointers, so both cases must share one glyph, not just look alike.
    EXPECT_EQ(SheetImage::Glyph('a'), SheetImage::Glyph('A'));
    // A space has no glyph either, so code that draws text has to expect null. The failing
    // character is printed as a number because a control character would not show.
    for (char c : std::string(" #\x01"))
        EXPECT_EQ(SheetImage::Glyph(c), nullptr) << int(c);
}

} // namespace
