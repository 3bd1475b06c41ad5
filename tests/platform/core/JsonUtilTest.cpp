/*
 * Checks the way from JSON text to vectors, rotations, colours and plain values, and back again.
 * The readers return either a value or an error text, so the tables pair JSON snippets with the
 * expected value or with part of the message. Parse adds the document's name, line and column to
 * its errors, and LoadFile does the same for files, here written to a temporary folder by the
 * JsonUtilFiles fixture. Round trips through the writers and the quoting of texts for log lines
 * complete the set.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/JsonUtil.h"
#include "platform/core/Math.h"

namespace {

using engine::JsonUtil;
using engine::Math;
using nlohmann::json;

TEST(JsonUtil, ReadsVectorsAndRotations)
{
    EXPECT_EQ(JsonUtil::ReadVec2(json::parse("[1, -2.5]")).value(), glm::vec2(1, -2.5f));
    EXPECT_EQ(JsonUtil::ReadVec3(json::parse("[1, 2, 3]")).value(), glm::vec3(1, 2, 3));
    EXPECT_EQ(JsonUtil::ReadVec4(json::parse("[0.5, 0, -1, 1e3]")).value(), glm::vec4(0.5f, 0, -1, 1000));

    // [x, y, z, w] order, normalised on reading
    glm::quat yawRight = JsonUtil::ReadQuat(json::parse("[0, 0.70710678, 0, 0.70710678]")).value();
    // A turn by 90 degrees about y has sin 45 = cos 45 = 0.7071 as its y and w. Compared by angle,
    // since rounding leaves small differences.
    EXPECT_LT(Math::Angle(yawRight, Math::Euler(0, 90, 0)), 1e-3f);
    glm::quat scaled = JsonUtil::ReadQuat(json::parse("[0, 0, 0, 2]")).value();
    // [0, 0, 0, 2] has length 2, and dividing by it gives w = 1.
    EXPECT_FLOAT_EQ(scaled.w, 1);

    glm::quat euler = JsonUtil::ReadEuler(json::parse("[90, 0, 0]")).value();
    // 90 degrees about x tips the view straight down, so forward is (0, -1, 0).
    glm::vec3 forward = Math::Forward(euler);
    EXPECT_NEAR(forward.y, -1, 1e-5f);
}

TEST(JsonUtil, ReadsColours)
{
    struct Case {
        const char* json;
        glm::vec4 expected;
    };
    // Two hex digits are a byte over 255: 80 is 128, so the channel is about 0.502 and not 0.5.
    // Without an alpha, as in the second and third entries, it is 1. Upper and lower case digits
    // are both accepted.
    const Case cases[] = {
        // JSON text                    colour
        { R"([1, 0.5, 0.25, 0.75])", { 1, 0.5f, 0.25f, 0.75f } }, { R"([0.2, 0.4, 0.6])", { 0.2f, 0.4f, 0.6f, 1 } },
        { R"("#ff8000")", { 1, 128 / 255.0f, 0, 1 } }, { R"("#FF800080")", { 1, 128 / 255.0f, 0, 128 / 255.0f } },
        { R"("#00000000")", { 0, 0, 0, 0 } }, { R"([2, 0, 0, 1])", { 2, 0, 0, 1 } }, // bright emission colours pass
    };
    for (const Case& c : cases) {
        auto color = JsonUtil::ReadColor(json::parse(c.json));
        ASSERT_TRUE(color.has_value()) << c.json << ": " << color.error();
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ((*color)[i], c.expected[i]) << c.json << " channel " << i;
    }
}

TEST(JsonUtil, RefusesMalformedValues)
{
    using Reader = std::function<std::string(const json&)>;
    // Turns a reader into a function that gives its error text, or an empty text on success, so
    // that readers with different result types share one table. A value accepted by mistake then
    // fails the search for the message.
    auto errorOf = [](auto read) -> Reader {
        return [read](const json& value) {
            auto result = read(value);
            return result ? std::string() : result.error();
        };
    };
    const Reader vec2 = errorOf(JsonUtil::ReadVec2);
    const Reader vec3 = errorOf(JsonUtil::ReadVec3);
    const Reader quat = errorOf(JsonUtil::ReadQuat);
    const Reader euler = errorOf(JsonUtil::ReadEuler);
    const Reader color = errorOf(JsonUtil::ReadColor);
    struct Case {
        const Reader* read;
        const char* json;
        const char* error;
    };
    // Elements are counted from 0. 1e300 is a valid JSON number but beyond a float, whose largest
    // value is about 3.4e38; a rotation of four zeros has length 0 and cannot be normalised. The
    // refused hex texts miss the 6 or 8 digits by one, hold a letter past f, lack the # or are
    // empty.
    const Case cases[] = {
        // reader   JSON text              part of the error
        { &vec3, "[1, 2]", "expected an array of 3 numbers, got an array of 2" },
        { &vec3, "[1, 2, 3, 4]", "got an array of 4" },
        { &vec3, "{\"x\": 1}", "got an object" },
        { &vec3, "null", "got null" },
        { &vec3, "\"1 2 3\"", "got the text \"1 2 3\"" },
        { &vec3, "[1, \"a\", 3]", "element 1 is the text \"a\", not a number" },
        { &vec3, "[1, true, 3]", "element 1 is true, not a number" },
        { &vec3, "[1, 2, [3]]", "element 2 is an array of 1, not a number" },
        { &vec2, "[1e300, 0]", "element 0 (1e+300) is out of range" },
        { &quat, "[0, 0, 0, 0]", "has no direction" },
        { &quat, "[0, 0, 1]", "expected an array of 4 numbers" },
        { &euler, "[90, 0]", "expected an array of 3 numbers" },
        { &color, "\"#12345\"", "is not \"#rrggbb\"" },
        { &color, "\"#gg0000\"", "is not \"#rrggbb\"" },
        { &color, "\"ff0000\"", "is not \"#rrggbb\"" },
        { &color, "\"#ff00000\"", "is not \"#rrggbb\"" },
        { &color, "\"\"", "is not \"#rrggbb\"" },
        { &color, "[1, 0]", "expected a colour" },
        { &color, "[1, 0, \"x\"]", "element 2 is the text \"x\"" },
        { &color, "0.5", "expected a colour" },
    };
    for (const Case& c : cases) {
        std::string error = (*c.read)(json::parse(c.json));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave \"" << error << "\"";
    }
}

TEST(JsonUtil, ReadsScalarsInTheirRanges)
{
    using Reader = std::function<std::string(const json&)>;
    // Gives the value as text, or "error: " and the message, so that integers, floats, texts and
    // flags fit one table.
    auto show = [](auto result) {
        if (!result) return "error: " + result.error();
        return fmt::format("{}", *result);
    };
    const Reader percent = [&](const json& v) { return show(JsonUtil::ReadInt(v, 0, 100)); };
    const Reader seed = [&](const json& v) { return show(JsonUtil::ReadInt(v, 0, UINT32_MAX)); };
    const Reader anyInt = [&](const json& v) { return show(JsonUtil::ReadInt(v, INT64_MIN, INT64_MAX)); };
    const Reader number = [&](const json& v) { return show(JsonUtil::ReadFloat(v)); };
    const Reader step = [&](const json& v) { return show(JsonUtil::ReadFloat(v, 0.0f, 0.2f)); };
    const Reader text = [&](const json& v) { return show(JsonUtil::ReadText(v)); };
    const Reader name = [&](const json& v) { return show(JsonUtil::ReadName(v)); };
    const Reader flag = [&](const json& v) { return show(JsonUtil::ReadBool(v)); };
    struct Case {
        const Reader* read;
        const char* json;
        const char* result; ///< the value as text, or the start of "error: ..."
    };
    // A number counts as whole by its value, so 42.0 passes and 2.5 does not, and both limits are
    // allowed. Some rows lie past the end of a type: 4294967296 is 2^32, and 18446744073709551615
    // is the largest unsigned 64-bit value, which a plain cast to int64 would turn into -1. 9.3e18
    // exceeds 2^63, about 9.22e18, so it must be refused before converting, as that conversion is
    // undefined in C++.
    const Case cases[] = {
        // reader    JSON text                 result
        { &percent, "42", "42" },
        { &percent, "42.0", "42" }, // JSON has one kind of number
        { &percent, "0", "0" },
        { &percent, "100", "100" },
        { &percent, "101", "error: expected a whole number from 0 to 100, got 101" },
        { &percent, "-1", "error: expected a whole number from 0 to 100, got -1" },
        { &percent, "2.5", "error: expected a whole number from 0 to 100, got 2.5" },
        { &percent, "1e10", "error: expected a whole number from 0 to 100, got 10000000000.0" },
        { &percent, "\"7\"", "error: expected a whole number from 0 to 100, got the text \"7\"" },
        { &percent, "null", "error: expected a whole number from 0 to 100, got null" },
        { &percent, "18446744073709551615", "error: expected a whole number from 0 to 100" },
        { &seed, "4294967295", "4294967295" },
        { &seed, "4294967296", "error: expected a whole number from 0 to 4294967295" },
        { &seed, "1e10", "error: expected a whole number from 0 to 4294967295" },
        { &anyInt, "9223372036854775807", "9223372036854775807" },
        { &anyInt, "9223372036854775808", "error:" }, // past int64, as unsigned
        { &anyInt, "9.3e18", "error:" }, // past int64, as a double
        { &anyInt, "-9.3e18", "error:" },
        { &number, "1e300", "error: expected a number within the range of a float, got 1e+300" },
        { &number, "-1e39", "error:" },
        { &number, "3.4e38", "3.4e+38" },
        { &number, "0.25", "0.25" },
        { &number, "true", "error: expected a number within the range of a float, got true" },
        { &step, "0.2", "0.2" },
        { &step, "0.21", "error: expected a number from 0 to 0.2, got 0.21" },
        { &text, "\"abc\"", "abc" },
        { &text, "5", "error: expected a text, got 5" },
        { &name, "\"Truck/Colors\"", "Truck/Colors" },
        { &name, "\"Truck/Colors\\u0000\"", "error: the name \"Truck/Colors\\u0000\" holds a control character" },
        { &name, "\"a\\nb\"", "error: the name \"a\\nb\" holds a control character" },
        { &name, "\"\"", "error: expected a name, got an empty text" },
        { &name, "[]", "error: expected a name, got an array of 0" },
        { &flag, "false", "false" },
        { &flag, "0", "error: expected true or false, got 0" },
    };
    for (const Case& c : cases) {
        std::string result = (*c.read)(json::parse(c.json));
        // rfind from position 0 can match just at the start, so the table may leave off the end of
        // a long message.
        EXPECT_EQ(result.rfind(c.result, 0), 0u) << c.json << " gave \"" << result << "\"";
    }
}

TEST(JsonUtil, QuotesTextsSafeForOneLogLine)
{
    EXPECT_EQ(JsonUtil::Quote("plain"), "\"plain\"");
    // The length is passed because a plain C string would end at the zero byte.
    EXPECT_EQ(JsonUtil::Quote(std::string("a\0b\n", 4)), "\"a\\u0000b\\n\"");
    EXPECT_EQ(JsonUtil::Quote("caf\xc3\xa9"), "\"caf\\u00e9\"");
    EXPECT_EQ(JsonUtil::Quote("\xff"), "\"\\ufffd\"") << "bytes that are not UTF-8 are replaced, not thrown on";
    // The two-byte letter takes bytes 60 and 61, so a cut after 60 bytes would split it; the text
    // ends at byte 59 instead.
    std::string longText = std::string(59, 'x') + "\xc3\xa9" + std::string(40, 'y');
    EXPECT_EQ(JsonUtil::Quote(longText), "\"" + std::string(59, 'x') + "...\"") << "cut before a whole character";
    EXPECT_EQ(JsonUtil::Printable("Truck/Colors"), "Truck/Colors");
    EXPECT_EQ(JsonUtil::Printable(std::string("Truck\0", 6)), "Truck\\u0000");
    EXPECT_EQ(JsonUtil::Describe(json::parse("\"tab\\there\"")), "the text \"tab\\there\"");
}

TEST(JsonUtil, RefusesTextsNestedTooDeep)
{
    auto nested = [](int depth, const char* open, const char* close, const char* inside = "") {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += inside;
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    EXPECT_TRUE(JsonUtil::Parse(nested(JsonUtil::kMaxDepth, "[", "]"), "deep").has_value());
    // One array and 127 objects make exactly 128 levels: both kinds count toward the same limit.
    EXPECT_TRUE(JsonUtil::Parse("[" + nested(JsonUtil::kMaxDepth - 1, "{\"a\":", "}", "0") + "]", "mixed").has_value());
    // Brackets inside texts do not count.
    EXPECT_TRUE(JsonUtil::Parse("[\"" + std::string(1000, '[') + "\\\"\"]", "text").has_value());

    struct Case {
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        // text                                              where the limit is passed
        { nested(JsonUtil::kMaxDepth + 1, "[", "]"), "line 1, column 129" },
        { nested(100000, "[", "]"), "line 1, column 129" },
        { "{\"objects\":\n" + nested(100000, "[", "]") + "}", "line 2, column 128" },
        { nested(100000, "{\"children\":[", "]}"), "line 1, column 833" },
        { nested(100000, "[", ""), "line 1, column 129" }, // never closed: refused all the same
    };
    for (const Case& c : cases) {
        auto parsed = JsonUtil::Parse(c.text, "deep.json");
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error().rfind(std::string("deep.json: ") + c.where + ": nested deeper than 128 levels", 0), 0u)
            << parsed.error();
    }
}

TEST(JsonUtil, WritesWhatItReads)
{
    const glm::vec3 position(0.1f, -2.5f, 1e-3f);
    json written = JsonUtil::WriteVec3(position);
    // 0.1f widened to double would print as 0.10000000149011612; the short text still reads back
    // to the very same float.
    EXPECT_EQ(written.dump(), "[0.1,-2.5,0.001]");
    EXPECT_EQ(JsonUtil::ReadVec3(json::parse(written.dump())).value(), position);
    EXPECT_EQ(JsonUtil::ReadVec2(JsonUtil::WriteVec2({ 3, 4 })).value(), glm::vec2(3, 4));
    EXPECT_EQ(JsonUtil::ReadVec4(JsonUtil::WriteVec4({ 1, 2, 3, 4 })).value(), glm::vec4(1, 2, 3, 4));

    glm::quat rotation = Math::Euler(10, 200, -30);
    // Rotations are compared by the angle between them, as a rotation has more than one quaternion
    // and more than one set of Euler angles.
    EXPECT_LT(Math::Angle(JsonUtil::ReadQuat(JsonUtil::WriteQuat(rotation)).value(), rotation), 1e-4f);
    json euler = JsonUtil::WriteEuler(rotation);
    // The -30 degrees come back as 330, the same turn.
    EXPECT_NEAR(euler[2].get<double>(), 330, 1e-3);
    EXPECT_LT(Math::Angle(JsonUtil::ReadEuler(euler).value(), rotation), 1e-3f);

    const glm::vec4 colour(1, 0.5f, 0, 0.25f);
    EXPECT_EQ(JsonUtil::ReadColor(JsonUtil::WriteColor(colour)).value(), colour);
}

TEST(JsonUtil, WritesHexColours)
{
    struct Case {
        glm::vec4 colour;
        const char* hex;
    };
    // Alpha is left out when it is 1, also after limiting, as in the last row. 0.5 * 255 = 127.5
    // rounds up to 128, hex 80, and 0.2 * 255 = 51 is hex 33.
    const Case cases[] = {
        // colour                   text
        { { 1, 128 / 255.0f, 0, 1 }, "#ff8000" }, { { 0, 0, 0, 0.5f }, "#00000080" },
        { { 1.5f, -1, 0.2f, 2 }, "#ff0033" }, // channels limited to 0..1
    };
    for (const Case& c : cases) {
        json written = JsonUtil::WriteColorHex(c.colour);
        EXPECT_EQ(written, c.hex);
        EXPECT_TRUE(JsonUtil::ReadColor(written).has_value());
    }
}

// A fresh folder for the test's files, removed afterwards.
class JsonUtilFiles : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "longhaul-json-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own buffer, and
        // afterwards `pattern` holds the real path. A fatal failure here keeps the test body from
        // running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text)
    {
        std::filesystem::path path = folder / name;
        // Binary mode keeps line ends as written. The unnamed stream closes at the end of the
        // statement, so the file is complete when a loader opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path folder;
};

TEST_F(JsonUtilFiles, LoadsAFile)
{
    auto loaded = JsonUtil::LoadFile(Write("good.json", R"({"name": "Truck", "pos": [1, 2, 3]})"));
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ((*loaded)["name"], "Truck");
    EXPECT_EQ(JsonUtil::ReadVec3((*loaded)["pos"]).value(), glm::vec3(1, 2, 3));
}

TEST_F(JsonUtilFiles, SyntaxErrorsNameFileLineAndColumn)
{
    struct Case {
        const char* text;
        const char* where;
        const char* what;
    };
    // Lines and columns count from 1 and point where reading stopped: the line with `tru` has 10
    // characters, so the missing letter is at column 11, and "[1, 2" fails one past its 5
    // characters. A \r\n pair counts as one line break.
    const Case cases[] = {
        // file text                                  position                what
        { "{\n  \"a\": 1,\n  \"b\": tru\n}", "line 3, column 11", "invalid literal" },
        { "{\n  \"a\" 1\n}", "line 2, column 7", "expected ':'" },
        { "{\r\n  \"a\": [1, 2,\r\n}", "line 3, column 1", "unexpected '}'" },
        { "[1, 2", "line 1, column 6", "unexpected end of input" },
        { "", "line 1, column 1", "unexpected end of input" },
        { "[1] [2]", "line 1, column 5", "expected end of input" },
    };
    for (const Case& c : cases) {
        std::filesystem::path path = Write("bad.json", c.text);
        auto loaded = JsonUtil::LoadFile(path);
        ASSERT_FALSE(loaded.has_value()) << c.text;
        const std::string& error = loaded.error();
        SCOPED_TRACE(error);
        EXPECT_EQ(error.rfind(path.string() + ": " + c.where + ": ", 0), 0u);
        EXPECT_NE(error.find(c.what), std::string::npos);
        EXPECT_EQ(error.find("json.exception"), std::string::npos);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST_F(JsonUtilFiles, UnreadableFiles)
{
    auto missing = JsonUtil::LoadFile(folder / "missing.json");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), (folder / "missing.json").string() + ": cannot be opened (No such file or directory)");

    // A file larger than any document is not read into memory.
    std::string huge = "[" + std::string(JsonUtil::kMaxFileBytes, ' ') + "]";
    // Valid JSON of the limit plus 2 bytes, so just its size can be the reason to refuse it.
    auto tooLarge = JsonUtil::LoadFile(Write("huge.json", huge));
    ASSERT_FALSE(tooLarge.has_value());
    EXPECT_EQ(tooLarge.error(), (folder / "huge.json").string() + ": is larger than 16 MB; not read");

    std::filesystem::create_directory(folder / "folder.json");
    // On Linux a directory can be opened for reading and fails at the first read, hence "read" and
    // not "opened" in the message.
    auto directory = JsonUtil::LoadFile(folder / "folder.json");
    ASSERT_FALSE(directory.has_value());
    EXPECT_EQ(directory.error(), (folder / "folder.json").string() + ": cannot be read (Is a directory)");
}

TEST(JsonUtil, ParseNamesTheText)
{
    // The name takes the place of a path in the message. The brace found where a value should be
    // is the 7th character.
    auto parsed = JsonUtil::Parse("{\"a\": }", "remote config");
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().rfind("remote config: line 1, column 7: ", 0), 0u) << parsed.error();
    EXPECT_EQ(JsonUtil::Parse("[true]", "x").value(), json::parse("[true]"));
}

} // namespace
