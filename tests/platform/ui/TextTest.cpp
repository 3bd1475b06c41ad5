/*
 * Checks how text is broken into lines, shaped into glyphs, aligned, fitted to a box and given
 * caret positions. Most tests fill in a settings object, build a layout from it and read back its
 * lines and glyphs, without any scene. The last one goes through the text component, which takes
 * its area from its rectangle and its pixel size from the canvas scale. Heights grow upwards, so
 * later lines have smaller y values.
 */
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiTestBase.h"

namespace {

using engine::TextLayout;

// Settings for text of size 20 in an area whose corner is at the origin; tests change single
// fields from there.
TextLayout::Settings Box(const char* text, float width = 600, float height = 400)
{
    TextLayout::Settings settings;
    settings.text = text;
    settings.fontSize = 20;
    settings.area = { 0, 0, width, height };
    return settings;
}

TEST(TextLayout, CarriageReturnLineFeedBreaksOnce)
{
    struct Case {
        const char* text;
        size_t lines;
    };
    // A carriage return with its line feed counts as one break, while either alone is a break too.
    // The dialog text gives three lines because the middle one is empty.
    const Case cases[] = {
        // text                      lines
        { "One line", 1 },
        { "Truck\r\nRepaired!", 2 },
        { "A \r\n\r\n B", 3 }, // the dialogs' blank line
        { "Fuel Needed : 3 L\nTotal", 2 },
        { "lone\rbreak", 2 },
    };
    for (const Case& c : cases) {
        TextLayout layout;
        layout.Build(Box(c.text));
        EXPECT_EQ(layout.lines().size(), c.lines) << c.text;
    }
}

TEST(TextLayout, ShapesTheEuroSignAndColouredSpans)
{
    TextLayout layout;
    TextLayout::Settings settings = Box("Pay <color=#008000ff>€ 500</color>");
    layout.Build(settings);
    ASSERT_EQ(layout.glyphs().size(), 7u) << "P a y € 5 0 0; spaces draw nothing";
    // Index 3 is the euro sign because P, a and y take 0 to 2 and the space has no glyph.
    EXPECT_EQ(layout.glyphs()[3].code, U'€');
    EXPECT_GT(layout.glyphs()[3].max.x - layout.glyphs()[3].min.x, 5.0f) << "the font has a real € glyph";
    EXPECT_EQ(layout.glyphs()[0].color, glm::vec4(1));
    EXPECT_EQ(layout.glyphs()[3].color, *engine::RichText::ParseColor("#008000ff"));
}

TEST(TextLayout, WrapsAtSpacesAndAligns)
{
    TextLayout::Settings settings = Box("Road assistance will take your vehicle to the road", 200, 400);
    TextLayout wrapped;
    wrapped.Build(settings);
    EXPECT_GT(wrapped.lines().size(), 2u);
    for (const TextLayout::Line& line : wrapped.lines())
        EXPECT_LE(line.width, 200.0f + 0.01f);
    // Without wrapping the same text stays on one line and may run past the 200-unit width.
    settings.wrap = false;
    TextLayout single;
    single.Build(settings);
    EXPECT_EQ(single.lines().size(), 1u);
    EXPECT_GT(single.lines()[0].width, 200.0f);

    TextLayout::Settings centred = Box("KM", 300, 100);
    centred.alignment = { 0.5f, 0.5f };
    TextLayout middle;
    middle.Build(centred);
    float left = middle.lines()[0].left, width = middle.lines()[0].width;
    EXPECT_NEAR(left + width * 0.5f, 150.0f, 0.01f);
    // The line is centred on the middle of the 100-unit box: its top is half a line height above
    // 50, and the baseline lies one ascent below that top.
    EXPECT_NEAR(middle.lines()[0].baseline, 50.0f + middle.lineHeight() * 0.5f - middle.ascent(), 0.01f);
}

TEST(TextLayout, BestFitShrinksToTheBox)
{
    TextLayout::Settings settings = Box("Call assistance service? This will cost € 1.580", 300, 60);
    settings.bestFit = true;
    settings.minSize = 8;
    settings.maxSize = 60;
    TextLayout layout;
    layout.Build(settings);
    // Size 60 is too big for this text in this box, so the search must settle lower, at a size
    // where all wrapped lines fit the height of 60 together.
    EXPECT_LT(layout.fontSize(), 60);
    EXPECT_GE(layout.fontSize(), 8);
    EXPECT_LE(layout.lines().size() * layout.lineHeight(), 60.0f + 0.01f);
    settings.truncate = true;
    settings.bestFit = false;
    // At size 40 the text needs more lines than the box can hold, and just the first has room.
    settings.fontSize = 40;
    layout.Build(settings);
    EXPECT_EQ(layout.lines().size(), 1u) << "truncation keeps the lines that fit";
}

TEST(TextLayout, SizesFromTheSceneOfAnyMagnitudeAreSafe)
{
    TextLayout::Settings settings = Box("Fuel Needed : 3 L\nTotal", 300, 60);
    settings.bestFit = true;
    // The sum of these two sizes is beyond the 32-bit range, so a midpoint taken from that sum
    // would overflow. No such size fits the box, yet the result must not drop below the minimum.
    settings.minSize = INT32_MAX - 10;
    settings.maxSize = INT32_MAX;
    TextLayout huge;
    huge.Build(settings);
    EXPECT_GE(huge.fontSize(), INT32_MAX - 10) << "the search between two huge sizes does not overflow";

    struct Case {
        float height; // of the text's area
        size_t lines; // kept by truncation
    };
    // A negative or zero height keeps no line. A huge height keeps the two lines there are,
    // although the number of lines that would fit is too large for an integer.
    const Case cases[] = {
        // area height    lines kept
        { -50.0f, 0 },
        { 0.0f, 0 },
        { 1e38f, 2 },
    };
    for (const Case& c : cases) {
        TextLayout::Settings cut = Box("Fuel Needed : 3 L\nTotal", 300, c.height);
        cut.truncate = true;
        TextLayout layout;
        layout.Build(cut);
        EXPECT_EQ(layout.lines().size(), c.lines) << c.height;
    }
}

TEST(TextLayout, CaretsStandBetweenCharacters)
{
    TextLayout layout;
    layout.Build(Box("ab\ncd", 600, 400));
    // Positions count characters, the line break included: 2 is before the break and 3 is before
    // the c.
    EXPECT_EQ(layout.CaretPosition(0).x, 0.0f);
    EXPECT_GT(layout.CaretPosition(1).x, 0.0f);
    EXPECT_EQ(layout.CaretPosition(3).x, 0.0f) << "after the break the caret starts the second line";
    EXPECT_LT(layout.CaretPosition(3).y, layout.CaretPosition(0).y);
}

// Uses a 1920 × 1080 window, where the 720-unit-high canvas is drawn at 1080 / 720 = 1.5.
class TextTest : public testing_support::UiTestBase {
protected:
    TextTest()
        : UiTestBase(1920, 1080)
    {
    }
};

TEST_F(TextTest, LaysOutInItsRectangleAtTheScreensScale)
{
    engine::UiRect* rect = AddBox(nullptr, "Label", { 0, 0 }, { 400, 100 });
    auto* text = rect->gameObject().Add<engine::Text>();
    text->text = "Low fuel!";
    text->fontSize = 30;
    const TextLayout& first = text->Layout();
    ASSERT_FALSE(first.glyphs().empty());
    EXPECT_EQ(first.glyphs()[0].pixelSize, 45) << "30 units drawn at 1.5 pixels per unit";
    // The field is assigned directly, with no call to announce it, so Layout() has to notice the
    // new text itself.
    text->text = "Truck\r\nRefilled!";
    EXPECT_EQ(text->Layout().lines().size(), 2u) << "the layout follows the text";
}

} // namespace
