#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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
    EXPECT_LT(Math::Angle(yawRight, Math::Euler(0, 90, 0)), 1e-3f);
    glm::quat scaled = JsonUtil::ReadQuat(json::parse("[0, 0, 0, 2]")).value();
    EXPECT_FLOAT_EQ(scaled.w, 1);

    glm::quat euler = JsonUtil::ReadEuler(json::parse("[90, 0, 0]")).value();
    glm::vec3 forward = Math::Forward(euler);
    EXPECT_NEAR(forward.y, -1, 1e-5f);
}

TEST(JsonUtil, ReadsColours)
{
    struct Case {
        const char* json;
        glm::vec4 expected;
    };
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

TEST(JsonUtil, WritesWhatItReads)
{
    const glm::vec3 position(0.1f, -2.5f, 1e-3f);
    json written = JsonUtil::WriteVec3(position);
    EXPECT_EQ(written.dump(), "[0.1,-2.5,0.001]");
    EXPECT_EQ(JsonUtil::ReadVec3(json::parse(written.dump())).value(), position);
    EXPECT_EQ(JsonUtil::ReadVec2(JsonUtil::WriteVec2({ 3, 4 })).value(), glm::vec2(3, 4));
    EXPECT_EQ(JsonUtil::ReadVec4(JsonUtil::WriteVec4({ 1, 2, 3, 4 })).value(), glm::vec4(1, 2, 3, 4));

    glm::quat rotation = Math::Euler(10, 200, -30);
    EXPECT_LT(Math::Angle(JsonUtil::ReadQuat(JsonUtil::WriteQuat(rotation)).value(), rotation), 1e-4f);
    json euler = JsonUtil::WriteEuler(rotation);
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

    std::filesystem::create_directory(folder / "folder.json");
    auto directory = JsonUtil::LoadFile(folder / "folder.json");
    ASSERT_FALSE(directory.has_value());
    EXPECT_EQ(directory.error(), (folder / "folder.json").string() + ": cannot be read (Is a directory)");
}

TEST(JsonUtil, ParseNamesTheText)
{
    auto parsed = JsonUtil::Parse("{\"a\": }", "remote config");
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().rfind("remote config: line 1, column 7: ", 0), 0u) << parsed.error();
    EXPECT_EQ(JsonUtil::Parse("[true]", "x").value(), json::parse("[true]"));
}

} // namespace
