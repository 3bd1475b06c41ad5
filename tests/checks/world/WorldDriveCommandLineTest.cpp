/*
 * Checks how command-line words become the drive options held by a run's context, and which words
 * are refused. Parse hands the words to the engine's parser together with a fresh option group;
 * Applied goes on to apply the parsed groups to a local Context and reads the options back from
 * it. Accepted input is judged by the fields Applied returns, refusals and the help text by the
 * parse result itself.
 */
#include "checks/world/WorldDriveCommandLine.h"

#include <gmock/gmock.h>

#include "platform/app/CommandLine.h"
#include "platform/context/Context.h"

using checks::WorldDriveCommandLine;
using checks::WorldDriveOptions;

namespace {

tl::expected<engine::CommandLine::Result, std::string> Parse(std::vector<const char*> args)
{
    // By the argv convention the first entry is the program's name, so the words under test have
    // to start at index 1.
    args.insert(args.begin(), "longhaul");
    return engine::CommandLine::Parse(
        static_cast<int>(args.size()), args.data(), { std::make_shared<WorldDriveCommandLine>() });
}

/// What the run's context holds once the parsed command line is applied to it.
WorldDriveOptions Applied(std::vector<const char*> args)
{
    auto parsed = Parse(std::move(args));
    EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error());
    // EXPECT_TRUE records a failure but does not leave the function. This return keeps the code
    // below from reading a result that holds only an error; the caller then compares against
    // default options.
    if (!parsed) return {};
    engine::Context run;
    for (const auto& group : parsed->options.commandLineGroups)
        group->Apply(run);
    return run.Get<WorldDriveOptions>();
}

TEST(WorldDriveCommandLine, TheChoicesReachTheRunsContext)
{
    WorldDriveOptions o = Applied({ "--truck", "Volvo", "--trailer", "Refrigerated ", "--city", "Ottawa", "--hour",
        "21.75", "--sheet", "rigs", "--sheet-dir", "/tmp/lh-sheets", "--offscreen" });
    EXPECT_EQ(o.truck, "Volvo");
    EXPECT_EQ(o.trailer, "Refrigerated ") << "a name may end in a space, as one trailer's does";
    EXPECT_EQ(o.city, "Ottawa");
    ASSERT_TRUE(o.hour.has_value());
    EXPECT_FLOAT_EQ(*o.hour, 21.75f);
    EXPECT_EQ(o.sheet, "rigs");
    EXPECT_EQ(o.sheetDir, "/tmp/lh-sheets");
    EXPECT_FALSE(o.followRoute);
    EXPECT_TRUE(Applied({ "--follow-route" }).followRoute);
    // Both ends of the range are accepted: 0 and 24 pass here, while -1 and 25 are refused further
    // down.
    EXPECT_FLOAT_EQ(*Applied({ "--hour", "0" }).hour, 0.0f);
    EXPECT_FLOAT_EQ(*Applied({ "--hour", "24" }).hour, 24.0f);
}

TEST(WorldDriveCommandLine, WithoutChoicesTheScenesOwnStand)
{
    const WorldDriveOptions o = Applied({});
    EXPECT_TRUE(o.truck.empty() && o.trailer.empty() && o.city.empty() && o.sheet.empty());
    EXPECT_FALSE(o.hour.has_value()) << "the scene keeps its own time of day";
    // Unlike the names above, which stay empty, the sheet directory has a default value.
    EXPECT_EQ(o.sheetDir, "/tmp/sheets");
    EXPECT_EQ(Applied({ "--sheet-dir", "" }).sheetDir, "/tmp/sheets");
}

TEST(WorldDriveCommandLine, RefusesBadInputWithOneLine)
{
    struct Case {
        std::vector<const char*> args;
        const char* mentions; // part of the error line
    };
    // Besides numbers out of range there is "nan", which needs its own case: every ordered
    // comparison with it is false, so a test such as "below 0 or above 24" would let it through.
    const Case cases[] = {
        { { "--hour", "25" }, "--hour" },
        { { "--hour", "-1" }, "--hour" },
        { { "--hour", "noon" }, "--hour" },
        { { "--hour", "nan" }, "--hour" },
        { { "--sheet", "faces" }, "--sheet" },
        { { "--sheet", "rigs", "--headless" }, "--headless" },
        { { "--truck", "../../config/vehicle" }, "--truck" },
        { { "--truck", "Colors/Red" }, "--truck" },
        { { "--trailer", "Woods/x" }, "--trailer" },
        { { "--city", "" }, "--city" },
    };
    for (const Case& c : cases) {
        auto parsed = Parse(c.args);
        // An assertion, since error() may only be read when the result holds no value.
        ASSERT_FALSE(parsed) << c.mentions;
        EXPECT_THAT(parsed.error(), testing::HasSubstr(c.mentions));
        EXPECT_EQ(parsed.error().find('\n'), std::string::npos) << parsed.error();
    }
}

TEST(WorldDriveCommandLine, HelpListsTheOptionsUnderTheirHeading)
{
    auto parsed = Parse({ "--help" });
    ASSERT_TRUE(parsed);
    const std::string& help = parsed->helpText;
    // The searches below start at this offset, so an option named earlier in the help does not
    // count as listed under the heading.
    size_t heading = help.find(WorldDriveCommandLine::kHeading);
    ASSERT_NE(heading, std::string::npos) << help;
    for (const char* option :
        { "--truck", "--trailer", "--city", "--hour", "--sheet", "--sheet-dir", "--follow-route" })
        EXPECT_NE(help.find(option, heading), std::string::npos) << option;
    EXPECT_NE(help.find("Scania", heading), std::string::npos) << "the trucks to choose from are named";
}

} // namespace
