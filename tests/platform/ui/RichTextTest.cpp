/*
 * Checks how marked-up UTF-8 text becomes coloured, bold spans, how colour strings are read, how
 * tags are stripped for plain text, and how UTF-8 converts to and from code points. The span
 * checks run from a table: each row's text goes through Parse with a base colour, and the result
 * is compared span by span with the row's expectation. Spans hold code points, so the UTF-8
 * encoder turns them back into bytes for that comparison.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include "platform/ui/Utf8.h"

namespace {

using engine::RichText;

const glm::vec4 kWhite(1.0f);
const glm::vec4 kBlack(0, 0, 0, 1);
// The name green means 0, 128, 0, so it must give the same colour as #008000ff and not full green.
const glm::vec4 kGreen(0, 128 / 255.0f, 0, 1);

struct ExpectedSpan {
    const char* text;
    glm::vec4 color;
    bool bold;
};

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct ParseCase {
    const char* name;
    const char* text;
    // Colour of the text outside any colour tag; a closing tag returns to it.
    glm::vec4 base;
    std::vector<ExpectedSpan> spans;
};

// The dialog texts of the game as its components build them.
const ParseCase kCases[] = {
    // name, text, base colour, spans
    { "JobNeedsLevelAndTrailer",
        "You need to be Level 4 and a trailer suitable for this job \r\n\r\n <color=green>You can watch an ad to "
        "unlock "
        "trailer once for free</color>",
        kWhite,
        { { "You need to be Level 4 and a trailer suitable for this job \r\n\r\n ", kWhite, false },
            { "You can watch an ad to unlock trailer once for free", kGreen, false } } },
    { "RepairOffer",
        "Do you want to repair truck? It will cost € 125 \r\n\r\n Alternatively you can watch an ad video for "
        "<color=#008000ff>free</color> repair",
        kWhite,
        { { "Do you want to repair truck? It will cost € 125 \r\n\r\n Alternatively you can watch an ad video for ",
              kWhite, false },
            { "free", kGreen, false }, { " repair", kWhite, false } } },
    { "LeaderboardRow", "Distance Driven : <color=#22D800FF>1.234 KM</color>", kWhite,
        { { "Distance Driven : ", kWhite, false },
            { "1.234 KM", glm::vec4(0x22 / 255.0f, 0xD8 / 255.0f, 0, 1), false } } },
    { "OwnLeaderboardRow", "Distance Driven : <color=#ffffff>12 KM</color>", kBlack,
        { { "Distance Driven : ", kBlack, false }, { "12 KM", kWhite, false } } },
    { "NestedTags", "<b>Lvl <color=red>5</color></b> done", kWhite,
        { { "Lvl ", kWhite, true }, { "5", glm::vec4(1, 0, 0, 1), true }, { " done", kWhite, false } } },
    { "UnclosedTagRunsToTheEnd", "a<color=#0000FF>b c", kWhite,
        { { "a", kWhite, false }, { "b c", glm::vec4(0, 0, 1, 1), false } } },
    { "UnknownColourStaysText", "<color=nocolor>x</color>", kWhite, { { "<color=nocolor>x</color>", kWhite, false } } },
    { "StrayClosingTagStaysText", "a </color> b</b>", kWhite, { { "a </color> b</b>", kWhite, false } } },
    { "OtherTagsStayText", "<size=40>big</size> 3<4", kWhite, { { "<size=40>big</size> 3<4", kWhite, false } } },
    { "CaseOfTagsDoesNotMatter", "<COLOR=Green>ok</Color>", kWhite, { { "ok", kGreen, false } } },
};

class RichTextParse : public testing::TestWithParam<ParseCase> { };

TEST_P(RichTextParse, SplitsTheTextIntoColouredSpans)
{
    const ParseCase& c = GetParam();
    std::vector<RichText::Span> spans = RichText::Parse(c.text, c.base);
    // An assertion that stops the test here, because the loop indexes both lists by the same i.
    ASSERT_EQ(spans.size(), c.spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(engine::Utf8::Encode(spans[i].text), c.spans[i].text) << "span " << i;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(spans[i].color[k], c.spans[i].color[k], 1e-6f) << "span " << i;
        EXPECT_EQ(spans[i].bold, c.spans[i].bold) << "span " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(GameTexts, RichTextParse, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(RichText, ReadsColoursByNameAndNumber)
{
    EXPECT_EQ(RichText::ParseColor("green"), kGreen);
    // Eight digits carry alpha in the last pair: C8 is 200, so alpha is 200 / 255. Six digits give
    // alpha 1.
    EXPECT_EQ(RichText::ParseColor("#66FF29C8"), glm::vec4(0x66, 0xFF, 0x29, 0xC8) / 255.0f);
    EXPECT_EQ(RichText::ParseColor("#ff0000"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(RichText::ParseColor("\"yellow\""), glm::vec4(1, 1, 0, 1));
    // Five digits, a digit that is not hexadecimal and an unlisted name all give an empty result,
    // which lets Parse keep such a tag as text.
    EXPECT_FALSE(RichText::ParseColor("#12345"));
    EXPECT_FALSE(RichText::ParseColor("#GG0000"));
    EXPECT_FALSE(RichText::ParseColor("chartreuse"));
}

TEST(RichText, StripsTagsForTheVisibleText)
{
    EXPECT_EQ(RichText::Strip("Distance Driven : <color=#22D800FF>7 KM</color>"), "Distance Driven : 7 KM");
    EXPECT_EQ(RichText::Strip("€ <b>0,00</b>"), "€ 0,00");
}

TEST(Utf8, DecodesAndEncodesCodePoints)
{
    std::u32string decoded = engine::Utf8::Decode("€ 1 é");
    // Five code points from eight bytes: the euro sign takes three and the é two.
    ASSERT_EQ(decoded.size(), 5u);
    EXPECT_EQ(decoded[0], U'€');
    EXPECT_EQ(engine::Utf8::Encode(decoded), "€ 1 é");
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
    EXPECT_EQ(engine::Utf8::Decode("a\xff"
                                   "b"),
        std::u32string(U"a\uFFFDb"))
        << "a bad byte reads as U+FFFD";
    // These are the first two of the euro sign's three bytes; each is replaced by itself, so two
    // marks come out.
    EXPECT_EQ(engine::Utf8::Decode("\xe2\x82"), std::u32string(U"\uFFFD\uFFFD")) << "a cut sequence";
    EXPECT_EQ(engine::Utf8::Length("€€"), 2u);
}

} // namespace
