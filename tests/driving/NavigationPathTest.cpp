/*
 * Checks how a NavigationPath component is read from a scene document, dumped back and cloned. The
 * parameterised suite builds one object per table row, then compares the dumped field and the
 * captured log lines with that row. The fixture tests after it build their objects through the
 * same helper, but look at the component's fields directly. The `scene` that they all use comes
 * from the shared base fixture.
 */
#include "driving/NavigationPath.h"

#include <gtest/gtest.h>

#include "jobs/ComponentFields.h"
#include "platform/core/Log.h"
#include "support/SceneTestBase.h"

namespace game {
namespace {

using nlohmann::json;

struct NavigateCase {
    const char* label;
    const char* document; // the `NavigateTo` field as a scene document writes it
    const char* dumped; // what the scene dump shows afterwards
    size_t logLines; // lines about the NavigateTo field, naming the file and the object
};

// A bad city in `To` costs only that name, while a bad `From` or a `To` that is no list costs the
// whole entry. Each loss is expected to log one line: in "numbers are no names" the entry with
// `From` 1 gives one and the 2 in Toronto's list gives the other, so the dropped entry's own `To`
// adds nothing.
const NavigateCase kNavigateCases[] = {
    // label, document, dumped, logLines
    { "names", R"([{"From": "Vancouver", "To": ["Calgary", "Yukon"]}, {"From": "Yukon", "To": ["Vancouver"]}])",
        R"([{"From": "Vancouver", "To": ["Calgary", "Yukon"]}, {"From": "Yukon", "To": ["Vancouver"]}])", 0 },
    { "unknown To dropped", R"([{"From": "Ottawa", "To": ["Quebec", "Montreal", "Toronto"]}])",
        R"([{"From": "Ottawa", "To": ["Quebec", "Toronto"]}])", 1 },
    { "unknown From drops the entry", R"([{"From": "Montreal", "To": ["Quebec"]}, {"From": "Quebec", "To": []}])",
        R"([{"From": "Quebec", "To": []}])", 1 },
    { "From missing", R"([{"To": ["Quebec"]}])", "[]", 1 },
    { "To missing reads empty", R"([{"From": "Calgary"}])", R"([{"From": "Calgary", "To": []}])", 0 },
    { "To not a list", R"([{"From": "Calgary", "To": "Saskatoon"}])", "[]", 1 },
    { "numbers are no names", R"([{"From": 1, "To": [2]}, {"From": "Toronto", "To": [2]}])",
        R"([{"From": "Toronto", "To": []}])", 2 },
    { "empty", "[]", "[]", 0 },
};

class NavigationPathEntries : public testing_support::SceneTestBase,
                              public ::testing::WithParamInterface<NavigateCase> { };

TEST_P(NavigationPathEntries, ReadsNamesAndDropsUnknownCities)
{
    const NavigateCase& c = GetParam();
    // Must exist before the object is built, since the lines counted below are logged during the
    // build.
    engine::LogCapture capture;
    engine::GameObject* segment = testing_support::BuildWithComponent(
        *scene, "Road1", "NavigationPath", { { "NavigateTo", json::parse(c.document) } });
    ASSERT_NE(segment, nullptr);
    ASSERT_NE(segment->Get<NavigationPath>(), nullptr);

    // Both sides are parsed JSON, so spacing in the table's text does not matter, but the order of
    // entries and cities does.
    EXPECT_EQ(testing_support::DumpedFields(*scene, "Road1", "NavigationPath")["NavigateTo"], json::parse(c.dumped));
    // The text ends at the opening bracket, so it matches whichever entry the line is about.
    EXPECT_EQ(capture.Count("scene: test.json: Road1: NavigationPath: field 'NavigateTo': ["), c.logLines);
    EXPECT_EQ(capture.Count("scene:"), c.logLines) << "nothing else is said";
}

INSTANTIATE_TEST_SUITE_P(NavigationPath, NavigationPathEntries, ::testing::ValuesIn(kNavigateCases),
    [](const ::testing::TestParamInfo<NavigateCase>& info) {
        // gtest accepts only letters, digits and underscores here, and the names must be unique:
        // "To not a list" becomes "To_not_a_list", so two labels may not differ in punctuation
        // alone.
        std::string name = info.param.label;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

class NavigationPathTest : public testing_support::SceneTestBase { };

TEST_F(NavigationPathTest, DirectionFlagDefaultsToBackwards)
{
    engine::GameObject* plain = testing_support::BuildWithComponent(*scene, "A", "NavigationPath", json::object());
    engine::GameObject* straight
        = testing_support::BuildWithComponent(*scene, "B", "NavigationPath", { { "IsArrowsStraight", true } });
    EXPECT_FALSE(plain->Get<NavigationPath>()->IsArrowsStraight);
    EXPECT_TRUE(straight->Get<NavigationPath>()->IsArrowsStraight);
    EXPECT_EQ(testing_support::DumpedFields(*scene, "B", "NavigationPath")["IsArrowsStraight"], true);
}

TEST_F(NavigationPathTest, CloneCopiesEntriesAndFlag)
{
    engine::GameObject* segment = testing_support::BuildWithComponent(*scene, "Road7", "NavigationPath",
        { { "NavigateTo", json::parse(R"([{"From": "Toronto", "To": ["Ottawa", "Quebec"]}])") },
            { "IsArrowsStraight", true } });
    engine::GameObject* copy = scene->Clone(*segment);
    ASSERT_NE(copy, nullptr);
    NavigationPath* copied = copy->Get<NavigationPath>();
    ASSERT_EQ(copied->NavigateTo.size(), 1u);
    EXPECT_EQ(copied->NavigateTo[0].From, Custom::Cities::Toronto);
    EXPECT_EQ(
        copied->NavigateTo[0].To, (std::vector<Custom::Cities> { Custom::Cities::Ottawa, Custom::Cities::Quebec }));
    EXPECT_TRUE(copied->IsArrowsStraight);

    // Emptying the copy's list must leave the original's two cities, which shows that the clone
    // does not share its storage.
    copied->NavigateTo[0].To.clear();
    EXPECT_EQ(segment->Get<NavigationPath>()->NavigateTo[0].To.size(), 2u);
}

} // namespace
} // namespace game
