/*
 * Checks how the games service's configuration is read: the shipped asset through Load, documents
 * built in memory through Read, and files on disk through LoadOrDefaults. Load and Read give back
 * either a configuration or an error text, so the tests assert which of the two they hold before
 * touching it. LoadOrDefaults turns a failure into one log line and a default configuration.
 */
#include "platform/social/GamesServiceConfig.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "support/TempDir.h"

namespace {

using engine::GamesServiceConfig;

TEST(GamesServiceConfig, TheShippedFileKnowsEveryAchievementAndBothLeaderboards)
{
    auto config = GamesServiceConfig::Load(engine::Paths::Asset(GamesServiceConfig::kConfigFile));
    ASSERT_TRUE(config) << config.error();
    // The delivery's eleven and the dealership's two, under the plain ids the game reports.
    for (const char* id : { "ontheroad", "enthusiastic", "workaholic", "newbiedriver", "traveler2", "kingoftheroads",
             "beginner", "trucker2", "expert", "businessman", "wealthy", "truckstacker", "trailerstacker" }) {
        const engine::GamesServiceEntry* entry = config->FindAchievement(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_FALSE(entry->serviceId.empty()) << id;
        // Compares addresses: both ids must lead to the same stored entry, not to two entries that
        // look alike.
        EXPECT_EQ(config->FindAchievement(entry->serviceId), entry) << "either id finds it";
        EXPECT_EQ(config->ReportIdOf(id), id) << "off Android the plain id is reported";
    }
    // The loop shows that the listed ids are there; the exact count catches an achievement added
    // to the file but not to the list.
    EXPECT_EQ(config->achievements.size(), 13u);
    ASSERT_EQ(config->leaderboards.size(), 2u);
    EXPECT_NE(config->FindLeaderboard("completedjobs"), nullptr);
    EXPECT_NE(config->FindLeaderboard("distancedriven"), nullptr);
    EXPECT_EQ(config->FindLeaderboard("ontheroad"), nullptr) << "achievements and leaderboards are apart";
    EXPECT_FALSE(config->signInFails);
}

TEST(GamesServiceConfig, MalformedDocumentsAreRefusedWithTheFirstBadEntry)
{
    std::string longText(GamesServiceConfig::kMaxTextBytes + 1, 'a');
    nlohmann::json many = nlohmann::json::array();
    // Runs one past the limit, giving kMaxEntries + 1 entries. The ids a0, a1 and so on differ, so
    // a repeated id cannot be the reason for the refusal.
    for (size_t i = 0; i <= GamesServiceConfig::kMaxEntries; ++i)
        many.push_back({ { "plainId", "a" + std::to_string(i) } });
    struct Case {
        nlohmann::json document;
        const char* says; // a part of the error text
    };
    // A braced list of pairs that start with a string becomes a JSON object, so arrays are spelled
    // out with json::array. That is why { { "plainId", "x" } } under achievements is an object and
    // is refused as not being an array. In the "used twice" case the second entry's serviceId
    // repeats the first one's plainId, and a lookup by either id could then mean both.
    const Case cases[] = {
        // document, what the error names
        { nlohmann::json::array(), "expected an object" },
        { { { "signInFails", "yes" } }, "signInFails" },
        { { { "signInDelaySeconds", -1 } }, "signInDelaySeconds" },
        { { { "reportDelaySeconds", 1e9 } }, "reportDelaySeconds" },
        { { { "playerName", "" } }, "playerName" },
        { { { "playerName", longText } }, "playerName" },
        { { { "playerId", "a\nb" } }, "playerId" },
        { { { "achievements", { { "plainId", "x" } } } }, "achievements: expected an array" },
        { { { "achievements", nlohmann::json::array({ "x" }) } }, "achievements[0]: expected an object" },
        { { { "achievements", nlohmann::json::array({ { { "title", "No id" } } }) } }, "achievements[0].plainId" },
        { { { "achievements",
              nlohmann::json::array({ { { "plainId", "a" } }, { { "plainId", "b" }, { "serviceId", "a" } } }) } },
            "used twice" },
        { { { "leaderboards", nlohmann::json::array({ { { "plainId", 5 } } }) } }, "leaderboards[0].plainId" },
        { { { "leaderboards", many } }, "more than" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document.dump());
        auto config = GamesServiceConfig::Read(c.document);
        // Stops here on success, because error() is only meaningful when the read failed.
        ASSERT_FALSE(config);
        EXPECT_NE(config.error().find(c.says), std::string::npos) << config.error();
    }
}

TEST(GamesServiceConfig, AMissingOrBrokenFileGivesTheDefaultsWithOneLine)
{
    testing_support::TempDir folder;
    folder.Write("broken.json", "{\"achievements\": [");
    folder.Write("wrong.json", "{\"signInFails\": 3}");
    // One name for each way to fail: no such file, JSON cut off inside an array, and JSON that
    // parses but has a number where a boolean belongs.
    for (const char* name : { "missing.json", "broken.json", "wrong.json" }) {
        SCOPED_TRACE(name);
        // Made anew for each file and before the load, so the count of one belongs to this file
        // alone.
        engine::LogCapture capture;
        GamesServiceConfig config = GamesServiceConfig::LoadOrDefaults(folder / name);
        EXPECT_EQ(capture.Count("games:"), 1u);
        EXPECT_EQ(capture.Count(name), 1u) << "the line names the file";
        EXPECT_TRUE(config.achievements.empty());
        EXPECT_FALSE(config.signInFails) << "the defaults sign in";
    }
}

TEST(GamesServiceConfig, LeftOutNamesKeepTheDefaults)
{
    auto config = GamesServiceConfig::Read({ { "signInFails", true } });
    ASSERT_TRUE(config) << config.error();
    EXPECT_TRUE(config->signInFails);
    // Compared with a default-constructed configuration rather than fixed values, so a changed
    // default does not break the test.
    EXPECT_EQ(config->playerName, GamesServiceConfig {}.playerName);
    EXPECT_FLOAT_EQ(config->signInDelaySeconds, GamesServiceConfig {}.signInDelaySeconds);
    // This configuration has no entries, so the id is unknown to it and comes back unchanged.
    EXPECT_EQ(config->ReportIdOf("anything"), "anything");
}

} // namespace
