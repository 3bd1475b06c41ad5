/*
 * Checks how a zone's job list is read from scene data. A parameter table feeds in lists with good
 * and bad entries and compares the dumped list and the number of log lines. Separate tests look at
 * the stored enum values, a field that is no list, and cloning.
 */
#include "jobs/SetCity.h"

#include <gtest/gtest.h>

#include "jobs/ComponentFields.h"
#include "platform/core/Log.h"
#include "support/SceneTestBase.h"

namespace game {
namespace {

using nlohmann::json;

// A row passes only if the kept entries and the log count both match, so an entry dropped silently
// fails as surely as one wrongly kept.
struct JobsCase {
    const char* label;
    const char* document; // the `jobs` field as a scene document writes it
    const char* dumped; // what the scene dump shows afterwards
    size_t logLines; // lines about the jobs field, naming the file and the object
};

// Good entries keep their order and each dropped one costs one log line. In the first row the
// unknown city in the middle goes, leaving Calgary and Yukon with one line. Km must be a whole
// number above zero, so "7" as text, 2.5 and a missing value give three lines.
const JobsCase kJobsCases[] = {
    // label, document, dumped, logLines
    { "names", R"([{"City": "Calgary", "Km": 3}, {"City": "Refrigerated", "Km": 4}, {"City": "Yukon", "Km": 5}])",
        R"([{"City": "Calgary", "Km": 3}, {"City": "Yukon", "Km": 5}])", 1 },
    { "every city",
        R"([{"City": "Toronto", "Km": 1}, {"City": "Charlottetown", "Km": 9}, {"City": "Newfoundland", "Km": 8}])",
        R"([{"City": "Toronto", "Km": 1}, {"City": "Charlottetown", "Km": 9}, {"City": "Newfoundland", "Km": 8}])", 0 },
    { "case matters", R"([{"City": "calgary", "Km": 3}])", "[]", 1 },
    { "number is no name", R"([{"City": 3, "Km": 3}])", "[]", 1 },
    { "city missing", R"([{"Km": 3}, {"City": "Ottawa", "Km": 2}])", R"([{"City": "Ottawa", "Km": 2}])", 1 },
    { "km zero or less", R"([{"City": "Quebec", "Km": 0}, {"City": "Quebec", "Km": -4}])", "[]", 2 },
    { "km not whole", R"([{"City": "Quebec", "Km": "7"}, {"City": "Quebec", "Km": 2.5}, {"City": "Quebec"}])", "[]",
        3 },
    { "not an object", R"(["Calgary", {"City": "Vancouver", "Km": 6}])", R"([{"City": "Vancouver", "Km": 6}])", 1 },
    { "empty", "[]", "[]", 0 },
};

class SetCityJobs : public testing_support::SceneTestBase, public ::testing::WithParamInterface<JobsCase> { };

TEST_P(SetCityJobs, ReadsNamesAndDropsBadEntries)
{
    const JobsCase& c = GetParam();
    // Has to exist before the build, because the lines are logged while the component is loaded.
    engine::LogCapture capture;
    engine::GameObject* zone
        = testing_support::BuildWithComponent(*scene, "Calgary", "SetCity", { { "jobs", json::parse(c.document) } });
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(zone->Get<SetCity>(), nullptr);

    EXPECT_EQ(testing_support::DumpedFields(*scene, "Calgary", "SetCity")["jobs"], json::parse(c.dumped));
    EXPECT_EQ(capture.Count("scene: test.json: Calgary: SetCity: field 'jobs': ["), c.logLines);
    // The wider pattern must give the same count, so an extra scene message of another kind fails
    // the test.
    EXPECT_EQ(capture.Count("scene:"), c.logLines) << "nothing else is said";
}

INSTANTIATE_TEST_SUITE_P(
    SetCity, SetCityJobs, ::testing::ValuesIn(kJobsCases), [](const ::testing::TestParamInfo<JobsCase>& info) {
        // Test names may hold only letters, digits and underscores, so "km zero or less" becomes
        // km_zero_or_less. Labels must still differ after this.
        std::string name = info.param.label;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

class SetCityTest : public testing_support::SceneTestBase { };

TEST_F(SetCityTest, HoldsTheEnumValues)
{
    engine::GameObject* zone = testing_support::BuildWithComponent(*scene, "Vancouver", "SetCity",
        { { "jobs", json::parse(R"([{"City": "Yukon", "Km": 3}, {"City": "Calgary", "Km": 5}])") } });
    const auto& jobs = zone->Get<SetCity>()->jobs;
    // Stops before the indexing below if entries are missing.
    ASSERT_EQ(jobs.size(), 2u);
    // Yukon stays first: the list keeps the document's order, not that of the enum.
    EXPECT_EQ(jobs[0].City, Custom::Cities::Yukon);
    EXPECT_EQ(jobs[0].Km, 3);
    EXPECT_EQ(jobs[1].City, Custom::Cities::Calgary);
    EXPECT_EQ(jobs[1].Km, 5);
}

TEST_F(SetCityTest, ListThatIsNoListKeepsTheEntriesWithOneLine)
{
    engine::LogCapture capture;
    engine::GameObject* zone
        = testing_support::BuildWithComponent(*scene, "Vancouver", "SetCity", { { "jobs", "Calgary" } });
    // Text in place of the list leaves the entries empty and logs one line for the whole field,
    // not one per entry.
    EXPECT_TRUE(zone->Get<SetCity>()->jobs.empty());
    EXPECT_EQ(capture.Count("scene:"), 1u);
}

TEST_F(SetCityTest, CloneCopiesTheArray)
{
    engine::GameObject* zone = testing_support::BuildWithComponent(*scene, "Toronto", "SetCity",
        { { "jobs", json::parse(R"([{"City": "Ottawa", "Km": 3}, {"City": "Quebec", "Km": 6}])") } });
    engine::GameObject* copy = scene->Clone(*zone);
    ASSERT_NE(copy, nullptr);
    // A reference, so the write below changes the clone's own array and not a local copy.
    auto& copied = copy->Get<SetCity>()->jobs;
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[1].City, Custom::Cities::Quebec);
    EXPECT_EQ(copied[1].Km, 6);

    // The board shuffles its own array in place; the copy must not share it.
    copied[0].Km = 99;
    // A shared array would show 99 here.
    EXPECT_EQ(zone->Get<SetCity>()->jobs[0].Km, 3);
}

} // namespace
} // namespace game
