#include "platform/app/CommandLine.h"

#include <gmock/gmock.h>

using engine::CommandLine;

namespace {

CommandLine::Result ParseOk(std::vector<const char*> args)
{
    args.insert(args.begin(), "longhaul");
    auto parsed = CommandLine::Parse(static_cast<int>(args.size()), args.data());
    EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error());
    return parsed ? *parsed : CommandLine::Result {};
}

TEST(CommandLine, ReadsEveryOption)
{
    auto result = ParseOk({ "--data-dir", "/tmp/lh", "--scene", "EngineCheck", "--headless", "--frames", "600", "--dt",
        "0.02", "--dump-scene", "/tmp/d.json", "--seed", "42", "--width", "1920", "--height", "1080", "--touch" });
    const engine::AppOptions& o = result.options;
    EXPECT_EQ(o.dataDir, "/tmp/lh");
    EXPECT_EQ(o.scene, "EngineCheck");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.dumpScene, "/tmp/d.json");
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_TRUE(o.touch);
}

TEST(CommandLine, ReadsTheCheckSceneChoices)
{
    auto result = ParseOk({ "--truck", "Volvo", "--trailer", "Refrigerated ", "--city", "Ottawa", "--hour", "21.75",
        "--sheet", "rigs", "--sheet-dir", "/tmp/lh-sheets", "--offscreen" });
    const engine::AppOptions& o = result.options;
    EXPECT_EQ(o.truck, "Volvo");
    EXPECT_EQ(o.trailer, "Refrigerated ") << "a name may end in a space, as one trailer's does";
    EXPECT_EQ(o.city, "Ottawa");
    ASSERT_TRUE(o.hour.has_value());
    EXPECT_FLOAT_EQ(*o.hour, 21.75f);
    EXPECT_EQ(o.sheet, "rigs");
    EXPECT_EQ(o.sheetDir, "/tmp/lh-sheets");
    EXPECT_FLOAT_EQ(*ParseOk({ "--hour", "0" }).options.hour, 0.0f);
    EXPECT_FLOAT_EQ(*ParseOk({ "--hour", "24" }).options.hour, 24.0f);
}

TEST(CommandLine, DefaultsSuitTheRun)
{
    EXPECT_EQ(ParseOk({}).options.frames, -1);
    EXPECT_EQ(ParseOk({}).options.dt, 0.0f) << "a windowed run measures real time";
    EXPECT_FLOAT_EQ(ParseOk({ "--headless" }).options.dt, 1.0f / 60.0f) << "a headless run steps 1/60 s";
    EXPECT_FALSE(ParseOk({}).options.seed.has_value());
    EXPECT_FALSE(ParseOk({ "--help" }).helpText.empty());
    EXPECT_THAT(ParseOk({ "--help" }).helpText, testing::HasSubstr("--sheet"));
    const engine::AppOptions o = ParseOk({}).options;
    EXPECT_TRUE(o.truck.empty() && o.trailer.empty() && o.city.empty() && o.sheet.empty());
    EXPECT_FALSE(o.hour.has_value()) << "the scene keeps its own time of day";
    EXPECT_EQ(o.sheetDir, "/tmp/sheets");
}

TEST(CommandLine, RefusesBadInputWithOneLine)
{
    struct Case {
        std::vector<const char*> args;
        const char* mentions; // part of the error line
    };
    const Case cases[] = {
        { { "--bogus" }, "--bogus" },
        { { "--frames", "many" }, "--frames" },
        { { "--frames", "-3" }, "--frames" },
        { { "--dt", "0" }, "--dt" },
        { { "--headless", "--offscreen" }, "excludes" },
        { { "--remote-config", "/no/such/file.json" }, "/no/such/file.json" },
        { { "--width", "10" }, "--width" },
        { { "--hour", "25" }, "--hour" },
        { { "--hour", "-1" }, "--hour" },
        { { "--hour", "noon" }, "--hour" },
        { { "--hour", "nan" }, "--hour" },
        { { "--sheet", "faces" }, "--sheet" },
        { { "--sheet", "rigs", "--headless" }, "excludes" },
        { { "--truck", "../../config/vehicle" }, "--truck" },
        { { "--trailer", "Woods/x" }, "--trailer" },
        { { "--city", "" }, "--city" },
    };
    for (const Case& c : cases) {
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "longhaul");
        auto parsed = CommandLine::Parse(static_cast<int>(args.size()), args.data());
        ASSERT_FALSE(parsed) << c.mentions;
        EXPECT_THAT(parsed.error(), testing::HasSubstr(c.mentions));
        EXPECT_EQ(parsed.error().find('\n'), std::string::npos) << parsed.error();
    }
}

} // namespace
