/*
 * Runs CommandLine::Parse on argument lists built in memory and checks the options, the help text
 * or the error that comes back. Parse and ParseOk put the program name in front, so a test writes
 * only what a user would type after it. Errors are compared as text, in one table by the whole
 * line and in the others by a telling part. ColourGroup plays the part of a game's option group,
 * and the last tests follow it from its own option through its refusal to the context it writes
 * and the help that lists it.
 */
#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <gmock/gmock.h>

#include "platform/context/Context.h"

using engine::CommandLine;

namespace {

/// What the colour group below stores for the run.
struct ColourChoice {
    // Written here by ColourGroup::Apply alone, so finding it in a context shows that the group
    // was applied to that context.
    std::string colour;
};

/// A group of the kind the game adds: one option of its own, a refusal that looks at the engine's
/// options, and a slot of the run's context for what was parsed.
class ColourGroup : public engine::CommandLineGroup {
public:
    std::string Heading() const override { return "Colour options"; }
    std::string Description() const override { return "Paint for a probe"; }
    void AddOptions(CLI::App& group) override
    {
        // CLI11 keeps a reference to the member and fills it while parsing, so the group has to
        // outlive the parse. IsMember makes the option itself refuse a word such as blue.
        group.add_option("--colour", colour, "Colour to paint")->check(CLI::IsMember({ "red", "night" }));
    }
    tl::expected<void, std::string> Validate(const engine::AppOptions& options) const override
    {
        // This rule needs two options at once, which the check on --colour cannot see. Red passes
        // either way, and night passes once headless is set.
        if (colour == "night" && !options.headless)
            return tl::make_unexpected(std::string("--colour night: only a headless run can paint at night"));
        return {};
    }
    // Touches no context but the one handed in, which the check of the current context further
    // down relies on.
    void Apply(engine::Context& context) const override { context.Get<ColourChoice>().colour = colour; }

    // Stays empty when --colour is not given, and Validate lets an empty colour pass.
    std::string colour;
};

tl::expected<CommandLine::Result, std::string> Parse(
    std::vector<const char*> args, std::vector<std::shared_ptr<engine::CommandLineGroup>> groups = {})
{
    // argv starts with the program name, so the first word of a test is argument 1 in the parser's
    // messages.
    args.insert(args.begin(), "longhaul");
    // The array has no null after its last entry, unlike the argv of main, so the count is what
    // bounds the reading.
    return CommandLine::Parse(static_cast<int>(args.size()), args.data(), std::move(groups));
}

CommandLine::Result ParseOk(
    std::vector<const char*> args, std::vector<std::shared_ptr<engine::CommandLineGroup>> groups = {})
{
    // A refusal is recorded as a failure and a default Result returned, so the calling test runs
    // on and may report more failures that follow from the first.
    auto parsed = Parse(std::move(args), std::move(groups));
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
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_TRUE(o.touch);
}

TEST(CommandLine, DefaultsSuitTheRun)
{
    // A user cannot type -1, as --frames refuses it, so the default stays distinct from every
    // count given, 0 included.
    EXPECT_EQ(ParseOk({}).options.frames, -1);
    EXPECT_EQ(ParseOk({}).options.dt, 0.0f) << "a windowed run measures real time";
    EXPECT_FLOAT_EQ(ParseOk({ "--headless" }).options.dt, 1.0f / 60.0f) << "a headless run steps 1/60 s";
    EXPECT_FALSE(ParseOk({}).options.seed.has_value());
    EXPECT_TRUE(ParseOk({}).options.commandLineGroups.empty());
    std::string help = ParseOk({ "--help" }).helpText;
    EXPECT_THAT(help, testing::HasSubstr("--dump-scene"));
    // The engine's own options know nothing of the game.
    for (const char* gameOption : { "--truck", "--trailer", "--city", "--hour", "--sheet" })
        EXPECT_THAT(help, testing::Not(testing::HasSubstr(gameOption))) << gameOption;
}

TEST(CommandLine, RefusesBadInputWithOneLine)
{
    // Words are counted from 1 after the program name: in --width 1280 '' the empty word is
    // argument 3. In the last row the complaint is about '--dt=' itself, not about the empty words
    // after it.
    struct Case {
        std::vector<const char*> args;
        const char* mentions; // part of the error line
    };
    // Nothing reads a remote configuration file yet, so --remote-config is not offered; --truck
    // is a game option, and no game group is asked for here.
    const Case cases[] = {
        { { "--bogus" }, "--bogus" },
        { { "--frames", "many" }, "--frames" },
        { { "--frames", "-3" }, "--frames" },
        { { "--dt", "0" }, "--dt" },
        { { "--headless", "--offscreen" }, "excludes" },
        { { "--remote-config", "/etc/hostname" }, "--remote-config" },
        { { "--width", "10" }, "--width" },
        { { "--truck", "Volvo" }, "--truck" },
        { { "--width", "1280", "" }, "argument 3 ('')" },
        { { "" }, "argument 1 ('')" },
        { { "--headless", "", "--frames", "1" }, "argument 2 ('')" },
        { { "--frames", "1", "--", "width" }, "argument 3 ('--')" },
        { { "stray" }, "argument 1 ('stray')" },
        { { "--dt=", "--scene", "", "--scene", "" }, "'--dt=' has no value" },
    };
    for (const Case& c : cases) {
        auto parsed = Parse(c.args);
        // ASSERT, because error() may only be read when the parse failed.
        ASSERT_FALSE(parsed) << c.mentions;
        EXPECT_THAT(parsed.error(), testing::HasSubstr(c.mentions));
        EXPECT_EQ(parsed.error().find('\n'), std::string::npos) << parsed.error();
    }
}

TEST(CommandLine, NumbersAreRefusedInPlainWords)
{
    struct Case {
        std::vector<const char*> args;
        const char* line; // the whole error line
    };
    // The seed -3 must be refused, not wrapped round to a huge unsigned number. Twenty nines do
    // not fit in 64 bits, yet they get the ordinary range message.
    const Case cases[] = {
        { { "--frames", "-1" }, "--frames: '-1' is not a whole number from 0 to 1000000000" },
        { { "--frames", "abc" }, "--frames: 'abc' is not a number" },
        { { "--frames", "2.5" }, "--frames: '2.5' is not a whole number" },
        { { "--frames", "99999999999999999999" }, "--frames: '99999999999999999999' is not a whole number from 0 to 1000000000" },
        { { "--dt", "5" }, "--dt: '5' is not from 0.00001 to 1" },
        { { "--dt", "nan" }, "--dt: 'nan' is not a number" },
        { { "--width", "10" }, "--width: '10' is not a whole number from 320 to 16384" },
        { { "--seed", "-3" }, "--seed: '-3' is not a whole number from 0 to 18446744073709551615" },
        { { "--seed", "x1" }, "--seed: 'x1' is not a number" },
    };
    for (const Case& c : cases) {
        auto parsed = Parse(c.args);
        ASSERT_FALSE(parsed) << c.line;
        // The whole line is compared, so a new limit or wording in the parser has to be copied
        // into this table.
        EXPECT_EQ(parsed.error(), c.line);
    }
    // The ends of the ranges belong to them. A seed of 2^64 - 1 would be rounded to 2^64 if it
    // passed through a double, so this also shows that it is read as an integer.
    EXPECT_EQ(ParseOk({ "--seed", "18446744073709551615" }).options.seed, UINT64_MAX);
    EXPECT_FLOAT_EQ(ParseOk({ "--dt", "0.00001" }).options.dt, 1e-5f);
    EXPECT_EQ(ParseOk({ "--frames", "0" }).options.frames, 0);
}

TEST(CommandLine, AGroupReadsItsOwnOptionsAndTheRunCarriesIt)
{
    auto group = std::make_shared<ColourGroup>();
    auto result = ParseOk({ "--colour", "red", "--frames", "5" }, { group });
    EXPECT_EQ(group->colour, "red");
    EXPECT_EQ(result.options.frames, 5) << "the engine's options are read beside the group's";
    ASSERT_EQ(result.options.commandLineGroups.size(), 1u);
    // Pointers are compared: the run carries the very object the parser filled, not a copy, so
    // Apply below finds the colour in it.
    EXPECT_EQ(result.options.commandLineGroups[0], group);

    engine::Context run;
    result.options.commandLineGroups[0]->Apply(run);
    ASSERT_NE(run.Find<ColourChoice>(), nullptr);
    EXPECT_EQ(run.Find<ColourChoice>()->colour, "red");
    EXPECT_EQ(engine::Context::Current().Find<ColourChoice>(), nullptr) << "only the run's context is told";
}

TEST(CommandLine, AGroupsRefusalIsOneLineAndSeesTheEngineOptions)
{
    struct Case {
        std::vector<const char*> args;
        const char* mentions; // part of the error line; null: accepted
    };
    // In the second row --headless comes after --colour, so Validate must be asked once the whole
    // line is read. The last two rows fail at the option itself, for a word off the list and for a
    // missing value.
    const Case cases[] = {
        { { "--colour", "night" }, "only a headless run" },
        { { "--colour", "night", "--headless" }, nullptr },
        { { "--colour", "blue" }, "--colour" },
        { { "--colour" }, "--colour" },
    };
    for (const Case& c : cases) {
        // Each row gets a new group, so a colour stored by one cannot reach the next.
        auto parsed = Parse(c.args, { std::make_shared<ColourGroup>() });
        if (!c.mentions) {
            EXPECT_TRUE(parsed) << parsed.error();
            continue;
        }
        ASSERT_FALSE(parsed) << c.mentions;
        EXPECT_THAT(parsed.error(), testing::HasSubstr(c.mentions));
        EXPECT_EQ(parsed.error().find('\n'), std::string::npos) << parsed.error();
    }
}

TEST(CommandLine, HelpListsAGroupsOptionsUnderItsHeading)
{
    std::string help = ParseOk({ "--help" }, { std::make_shared<ColourGroup>() }).helpText;
    // The searches below start from the heading, so a match earlier in the text does not count.
    size_t heading = help.find("Colour options");
    ASSERT_NE(heading, std::string::npos) << help;
    EXPECT_NE(help.find("Paint for a probe", heading), std::string::npos) << help;
    EXPECT_NE(help.find("--colour", heading), std::string::npos) << help;
    // A missing --touch fails here too, since npos is the largest size_t and so not less than the
    // heading's place.
    EXPECT_LT(help.find("--touch"), heading) << "the engine's options come first";
}

} // namespace
