/*
 * Compares the money text, the number text and the experience formula with fixed tables, the texts
 * under both the English and the German format. The format is normally passed in; one test instead
 * changes the current format, which is shared state, and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/RvTools.h"

namespace game {
namespace {

using engine::NumberFormat;

struct TextCase {
    float val;
    bool showDecimal;
    const char* english;
    const char* german;
};

TEST(RvTools, MoneyStrInBothFormats)
{
    // Zero of either sign gives the fixed "€ 0,00", with a comma in both formats. Without
    // decimals, 0.3 leaves no digit after the sign, and 1234.5 is rounded up to 1,235.
    const TextCase cases[] = {
        // amount, decimals, English, German
        { 0.0f, false, "€ 0,00", "€ 0,00" },
        { 0.0f, true, "€ 0,00", "€ 0,00" },
        { -0.0f, false, "€ 0,00", "€ 0,00" },
        { 0.3f, false, "€ ", "€ " },
        { 0.3f, true, "€ 0.30", "€ 0,30" },
        { 1234.0f, false, "€ 1,234", "€ 1.234" },
        { 1234.0f, true, "€ 1,234.00", "€ 1.234,00" },
        { 1234.5f, false, "€ 1,235", "€ 1.235" },
        { -250.0f, false, "€ -250", "€ -250" },
        { -250.0f, true, "€ -250.00", "€ -250,00" },
        { 1234567.0f, false, "€ 1,234,567", "€ 1.234.567" },
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(RvTools::MoneyStr(c.val, c.showDecimal, NumberFormat::English()), c.english)
            << c.val << (c.showDecimal ? " with decimals" : "");
        EXPECT_EQ(RvTools::MoneyStr(c.val, c.showDecimal, NumberFormat::German()), c.german)
            << c.val << (c.showDecimal ? " with decimals" : "");
    }
}

TEST(RvTools, NumberStrInBothFormats)
{
    // As with money, zero has its own text and 0.3 leaves nothing at all; 5120.4 drops its
    // fraction.
    const TextCase cases[] = {
        // count, (unused), English, German
        { 0.0f, false, "0,00", "0,00" },
        { 0.3f, false, "", "" },
        { 1234.0f, false, "1,234", "1.234" },
        { -250.0f, false, "-250", "-250" },
        { 5120.4f, false, "5,120", "5.120" },
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(RvTools::NumberStr(c.val, NumberFormat::English()), c.english) << c.val;
        EXPECT_EQ(RvTools::NumberStr(c.val, NumberFormat::German()), c.german) << c.val;
    }
}

TEST(RvTools, UsesTheCurrentFormatByDefault)
{
    // Kept so the format can be restored for later tests. EXPECT and not ASSERT is used below, so
    // a failure still reaches the restoring line.
    const NumberFormat previous = NumberFormat::Current();
    NumberFormat::SetCurrent(NumberFormat::German());
    EXPECT_EQ(RvTools::MoneyStr(1234.0f, true), "€ 1.234,00");
    EXPECT_EQ(RvTools::NumberStr(1234.0f), "1.234");
    NumberFormat::SetCurrent(previous);
}

TEST(RvTools, XpToLevelUp)
{
    // Level 0 gives the bare 800 of 800 + 200 × level. At the largest int32_t the result stays at
    // that limit instead of overflowing.
    const struct {
        int32_t level;
        int32_t xp;
    } cases[] = {
        // level, experience needed
        { 1, 1000 },
        { 2, 1200 },
        { 12, 3200 },
        { 0, 800 },
        { std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RvTools::XpToLevelUp(c.level), c.xp) << "level " << c.level;
}

} // namespace
} // namespace game
