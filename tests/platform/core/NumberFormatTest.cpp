/*
 * Checks how NumberFormat writes amounts and floats, reads them back, and is chosen from a locale
 * name or the environment. Expected amounts are written in English style only, and the German text
 * is made from them by swapping separators, so one table serves the English, German and de_DE
 * instances of the same tests. Choices of locale are partly judged by the lines they log, which a
 * capture object counts. Tests that touch the environment variables or the current format put the
 * old state back.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"

namespace {

using engine::NumberFormat;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The std::locale constructor throws for a name the system does not know, so simply building one
// answers the question.
bool LocaleInstalled(const char* name)
{
    try {
        std::locale locale(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The amounts the game shows, written English-style; German swaps "," and ".".
struct AmountCase {
    double value;
    const char* n; ///< "{0:n}"
    const char* grouped; ///< "{0:#,#}"
};
const AmountCase kAmounts[] = {
    // value          FormatN                    FormatGrouped
    { 0, "0.00", "" },
    { 0.3, "0.30", "" },
    { 1234, "1,234.00", "1,234" },
    { -250, "-250.00", "-250" },
    { 1234.5678, "1,234.57", "1,235" },
    { 999.995, "1,000.00", "1,000" },
    { 1e9, "1,000,000,000.00", "1,000,000,000" },
    { -0.004, "0.00", "" },
    { 2.5, "2.50", "3" },
    { -2.5, "-2.50", "-3" },
    { 0.125, "0.13", "" },
    { -0.005, "-0.01", "" },
    { 0.5, "0.50", "1" },
    { -0.5, "-0.50", "-1" },
    { -0.4, "-0.40", "" },
    { 999.5, "999.50", "1,000" },
    { 123456.789, "123,456.79", "123,457" },
    { 1e12, "1,000,000,000,000.00", "1,000,000,000,000" },
    { -1e12, "-1,000,000,000,000.00", "-1,000,000,000,000" },
    { 1e20, "100,000,000,000,000,000,000.00", "100,000,000,000,000,000,000" },
    { -0.0, "0.00", "" },
    { double(999.995f), "1,000.00", "1,000" }, // money is a float
    { double(0.1f), "0.10", "" },
    { double(8388607.5f), "8,388,607.50", "8,388,608" },
    { 1073741824, "1,073,741,824.00", "1,073,741,824" }, // exactly a float too
    { double(123456789.0f), "123,456,792.00", "123,456,792" },
    { kNaN, "NaN", "NaN" },
    { kInf, "Infinity", "Infinity" },
    { -kInf, "-Infinity", "-Infinity" },
};

std::string SwapSeparators(std::string text)
{
    // Both characters are exchanged in one pass. Two replacements in a row would merge them,
    // because the second would also catch what the first had just written. 1,234.50 becomes
    // 1.234,50, and words such as NaN pass through unchanged.
    for (char& c : text) {
        if (c == ',')
            c = '.';
        else if (c == '.')
            c = ',';
    }
    return text;
}

struct FormatCase {
    const char* name;
    // A function and not a finished format, so that the format is made in SetUp, after the check
    // that its locale exists.
    NumberFormat (*make)();
    bool german;
};

// GoogleTest finds this function by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class NumberFormatAmounts : public testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override
    {
        // This must come before make(): for a locale that is not installed, FromLocale falls back
        // to English, and the German expectations would then fail for the wrong reason. The skip
        // leaves SetUp at once and the test body does not run.
        if (std::strcmp(GetParam().name, "de_DE") == 0 && !LocaleInstalled("de_DE.UTF-8"))
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed on this machine (see `locale -a`)";
        format = GetParam().make();
    }
    NumberFormat format;
};

TEST_P(NumberFormatAmounts, FormatN)
{
    for (const AmountCase& c : kAmounts) {
        std::string expected = GetParam().german ? SwapSeparators(c.n) : c.n;
        EXPECT_EQ(format.FormatN(c.value), expected) << c.value;
    }
}

TEST_P(NumberFormatAmounts, FormatGrouped)
{
    for (const AmountCase& c : kAmounts) {
        std::string expected = GetParam().german ? SwapSeparators(c.grouped) : c.grouped;
        EXPECT_EQ(format.FormatGrouped(c.value), expected) << c.value;
    }
}

// The de_DE case repeats the German expectations with separators taken from the system's locale.
// Its lambda captures nothing, so it converts to the plain function pointer. The last argument
// names the instances after their cases and not by number.
INSTANTIATE_TEST_SUITE_P(NumberFormat, NumberFormatAmounts,
    testing::Values(FormatCase { "English", &NumberFormat::English, false },
        FormatCase { "German", &NumberFormat::German, true },
        FormatCase { "de_DE", [] { return NumberFormat::FromLocale("de_DE.UTF-8"); }, true }),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(NumberFormat, MultiByteGroupSeparator)
{
    NumberFormat narrowSpace { "\u202f", "," };
    EXPECT_EQ(narrowSpace.FormatN(-1234567.891), "-1\u202f234\u202f567,89");
    EXPECT_EQ(narrowSpace.FormatGrouped(1234), "1\u202f234");
    EXPECT_EQ(narrowSpace.ParseFloat("1\u202f234,5"), 1234.5f);
    NumberFormat none { "", "." };
    EXPECT_EQ(none.FormatGrouped(1234567), "1234567");
}

TEST(NumberFormat, FormatFloat)
{
    struct Case {
        float value;
        const char* english;
    };
    // Plain notation is used from 0.00001 up to 1E+14, with an exponent of at least two digits
    // outside that range. The digits are just enough to identify the float, so 0.1f gives 0.1 and
    // the smallest positive float gives 1E-45. Unlike FormatN, negative zero keeps its sign.
    const Case cases[] = {
        // value           English text (German swaps the decimal separator)
        { 12.5f, "12.5" },
        { 0.0f, "0" },
        { -0.0f, "-0" },
        { 0.1f, "0.1" },
        { -1234.5f, "-1234.5" },
        { 1e14f, "100000000000000" },
        { 1e-5f, "0.00001" },
        { 1.25e-4f, "0.000125" },
        { 1e-6f, "1E-06" },
        { -1.5e-6f, "-1.5E-06" },
        { 1e15f, "1E+15" },
        { 3.4028235e38f, "3.4028235E+38" },
        { 1e-45f, "1E-45" },
        { std::numeric_limits<float>::quiet_NaN(), "NaN" },
        { std::numeric_limits<float>::infinity(), "Infinity" },
        { -std::numeric_limits<float>::infinity(), "-Infinity" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberFormat::English().FormatFloat(c.value), c.english);
        EXPECT_EQ(NumberFormat::German().FormatFloat(c.value), SwapSeparators(c.english));
    }
}

TEST(NumberFormat, FloatTextReadsBackAsTheSameFloat)
{
    const NumberFormat formats[] = { NumberFormat::English(), NumberFormat::German(), { "\u00a0", "," } };
    // every 65537th bit pattern covers all exponents and many mantissas
    for (const NumberFormat& format : formats) {
        // The counter is 64 bits wide because 65535 steps land exactly on 0xffffffff; a 32-bit one
        // would wrap round there and never end the loop. That makes 65536 floats for each format.
        for (uint64_t bits = 0; bits <= 0xffffffffull; bits += 65537) {
            float value;
            auto word = static_cast<uint32_t>(bits);
            std::memcpy(&value, &word, sizeof value);
            std::string text = format.FormatFloat(value);
            std::optional<float> back = format.ParseFloat(text);
            ASSERT_TRUE(back.has_value()) << text;
            // NaN has many bit patterns but only one text, so the original bits cannot come back
            // and only the kind of value is checked.
            if (std::isnan(value)) {
                EXPECT_TRUE(std::isnan(*back)) << text;
            } else {
                uint32_t backWord;
                std::memcpy(&backWord, &*back, sizeof backWord);
                // Comparing bits also tells -0 from 0, which == on floats would treat as equal.
                ASSERT_EQ(backWord, word) << text;
            }
        }
    }
}

TEST(NumberFormat, ParseFloat)
{
    struct Case {
        const char* text;
        std::optional<float> english;
        std::optional<float> german;
    };
    const std::optional<float> no;
    // Groups after the first need exactly three digits, so English refuses 1,23,456 and 1,2, and
    // also 1234,567, whose first group is too long. German reads that last one as 1234.567, since
    // the comma is its decimal separator. White space is accepted around a number but not inside
    // it. Values out of a float's range are refused: 1e39 does not become infinity and 1e-50 does
    // not become 0.
    const Case cases[] = {
        // text            English     German
        { "12.5", 12.5f, no },
        { "12,5", no, 12.5f },
        { "1,234.5", 1234.5f, no },
        { "1.234,5", no, 1234.5f },
        { "1,234,567", 1234567, no },
        { "1.234.567", no, 1234567 },
        { "1234", 1234, 1234 },
        { "-7", -7, -7 },
        { "+3", 3, 3 },
        { "  42\t", 42, 42 },
        { "-.5", -0.5f, no },
        { "5.", 5, no },
        { "1e3", 1000, 1000 },
        { "1.5E-06", 1.5e-6f, no },
        { "1,5E-06", no, 1.5e-6f },
        { "2E+3", 2000, 2000 },
        { "", no, no },
        { "   ", no, no },
        { "abc", no, no },
        { "12.5x", no, no },
        { "1 2", no, no },
        { "1,2", no, 1.2f },
        { ",123", no, 0.123f },
        { "1234,567", no, 1234.567f },
        { "1,23,456", no, no },
        { "1.2.3", no, no },
        { "--1", no, no },
        { ".", no, no },
        { "-", no, no },
        { "1e", no, no },
        { "1e+", no, no },
        { "0x10", no, no },
        { "1e39", no, no },
        { "1e-50", no, no },
    };
    for (const Case& c : cases) {
        std::optional<float> english = NumberFormat::English().ParseFloat(c.text);
        std::optional<float> german = NumberFormat::German().ParseFloat(c.text);
        // Comparing the optionals checks at once whether the text was accepted and which value it
        // gave.
        EXPECT_EQ(english, c.english) << "English \"" << c.text << "\"";
        EXPECT_EQ(german, c.german) << "German \"" << c.text << "\"";
    }
    // In German the dot only groups digits, so this is five thousand, not five.
    EXPECT_EQ(NumberFormat::German().ParseFloat("5.000"), 5000);
}

TEST(NumberFormat, ParseFloatReadsNonFiniteWords)
{
    for (const NumberFormat& format : { NumberFormat::English(), NumberFormat::German() }) {
        EXPECT_EQ(format.ParseFloat("Infinity"), std::numeric_limits<float>::infinity());
        // Upper and lower case are both accepted, and infinity may carry a minus sign while NaN
        // may not.
        EXPECT_EQ(format.ParseFloat("-infinity"), -std::numeric_limits<float>::infinity());
        std::optional<float> nan = format.ParseFloat("NaN");
        // This has to stop the test on failure, because the next line reads the value.
        ASSERT_TRUE(nan.has_value());
        EXPECT_TRUE(std::isnan(*nan));
        EXPECT_FALSE(format.ParseFloat("-NaN").has_value());
        EXPECT_FALSE(format.ParseFloat("Infinityx").has_value());
    }
}

TEST(NumberFormat, FromLocale)
{
    engine::LogCapture capture;
    const char* cLocales[] = { "C", "POSIX", "C.UTF-8", "" };
    for (const char* name : cLocales)
        EXPECT_EQ(NumberFormat::FromLocale(name), NumberFormat::English()) << name;
    // Names for the plain C locale are a normal choice of English, so they must not log anything.
    EXPECT_EQ(capture.Count("numbers:"), 0u);

    // An unknown name also gives English, but with exactly one line in the log to say so.
    EXPECT_EQ(NumberFormat::FromLocale("xx_YY.UTF-8"), NumberFormat::English());
    EXPECT_EQ(capture.Count("numbers: locale xx_YY.UTF-8 is not installed"), 1u);
    EXPECT_EQ(capture.Lines().size(), 1u);

    if (LocaleInstalled("de_DE.UTF-8")) {
        EXPECT_EQ(NumberFormat::FromLocale("de_DE.UTF-8"), NumberFormat::German());
    }
}

// Sets the locale variables for one test and puts them back afterwards.
class NumberFormatEnvironment : public testing::Test {
protected:
    static constexpr const char* kVariables[] = { "LC_ALL", "LC_NUMERIC", "LANG" };

    // Clears the three variables so that the settings of the machine running the tests cannot
    // change the outcome.
    void SetUp() override
    {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            const char* value = std::getenv(kVariables[i]);
            // The text is copied, since the pointer from getenv may stop being valid once the
            // environment changes. An empty optional records that the variable was not set at all.
            saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(kVariables[i]);
        }
    }
    void TearDown() override
    {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            // A variable that was unset before must be removed again; setting it to some text
            // would not restore the same state.
            if (saved[i])
                setenv(kVariables[i], saved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }
    std::optional<std::string> saved[std::size(kVariables)];
};

TEST_F(NumberFormatEnvironment, NothingSetMeansEnglish)
{
    engine::LogCapture capture;
    EXPECT_EQ(NumberFormat::FromEnvironment(), NumberFormat::English());
    setenv("LANG", "POSIX", 1);
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(NumberFormat::FromEnvironment(), NumberFormat::English());
    EXPECT_EQ(capture.Count("numbers:"), 0u);
}

TEST_F(NumberFormatEnvironment, FirstSetVariableWins)
{
    // Uninstalled names show which variable was read through the line they log.
    struct Case {
        const char* all;
        const char* numeric;
        const char* lang;
        // The name expected in the log, which shows whose value was used.
        const char* read;
    };
    const Case cases[] = {
        // LC_ALL     LC_NUMERIC   LANG        read
        { "aa_AA", "bb_BB", "cc_CC", "aa_AA" },
        { nullptr, "bb_BB", "cc_CC", "bb_BB" },
        { "", "", "cc_CC", "cc_CC" },
    };
    for (const Case& c : cases) {
        const char* values[] = { c.all, c.numeric, c.lang };
        // Each row sets or removes all three variables, so nothing is left over from the row
        // before.
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (values[i])
                setenv(kVariables[i], values[i], 1);
            else
                unsetenv(kVariables[i]);
        }
        // A fresh capture for each row starts the counts from zero.
        engine::LogCapture capture;
        EXPECT_EQ(NumberFormat::FromEnvironment(), NumberFormat::English());
        EXPECT_EQ(capture.Count(c.read), 1u) << c.read;
        // A single line in total means the search stopped at the first usable variable: in the
        // first row aa_AA is reported, and bb_BB and cc_CC are not tried after it.
        EXPECT_EQ(capture.Lines().size(), 1u) << c.read;
    }
}

TEST(NumberFormat, SetCurrent)
{
    // The current format outlives this test, so it is saved here and set back below. The check in
    // between uses EXPECT, which carries on after a failure, so the old format is restored even
    // then.
    NumberFormat before = NumberFormat::Current();
    NumberFormat::SetCurrent(NumberFormat::German());
    EXPECT_EQ(NumberFormat::Current().FormatN(1234.5), "1.234,50");
    NumberFormat::SetCurrent(before);
    EXPECT_EQ(NumberFormat::Current(), before);
}

} // namespace
