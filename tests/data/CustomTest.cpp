/*
 * Checks the game's fixed tables of cities, trucks, trailers and upgrade positions, the lookups
 * into them, and the diagnostic output. The table tests need no scene and compare values or the
 * addresses of rows. The Debug tests write small scene files into a temporary asset directory,
 * load them, and then look at both the text object and the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/Custom.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace game {
namespace {

TEST(Custom, CitiesTravelAsTheirNames)
{
    const char* names[] = { "Toronto", "Quebec", "Vancouver", "Calgary", "Newfoundland", "Ottawa", "Yukon", "Saskatoon",
        "Charlottetown" };
    // An assertion, since the loop below indexes kAllCities by the number of names listed here.
    ASSERT_EQ(Custom::kAllCities.size(), std::size(names));
    // Ties three things together for each city: its place in kAllCities, its numeric value and its
    // name. Toronto has to be 0 and Charlottetown 8, so a city inserted in the middle would shift
    // the values of those after it.
    for (size_t value = 0; value < std::size(names); ++value) {
        Custom::Cities city = Custom::kAllCities[value];
        EXPECT_EQ(static_cast<size_t>(city), value);
        EXPECT_EQ(Custom::CityName(city), names[value]);
        EXPECT_EQ(Custom::ParseCity(names[value]), city);
    }
    EXPECT_EQ(Custom::ParseCity(""), std::nullopt);
    // Parsing neither folds case nor trims, so a near miss gives no city at all.
    EXPECT_EQ(Custom::ParseCity("toronto"), std::nullopt);
    EXPECT_EQ(Custom::ParseCity("Toronto "), std::nullopt);
}

TEST(Custom, RefrigeratedKeepsItsTrailingSpace)
{
    // The space is part of the name: one entry has it and none lacks it, so code that trims
    // trailer names would no longer find this one.
    EXPECT_EQ(std::count(Custom::kTrailerNames.begin(), Custom::kTrailerNames.end(), "Refrigerated "), 1);
    EXPECT_EQ(std::count(Custom::kTrailerNames.begin(), Custom::kTrailerNames.end(), "Refrigerated"), 0);
    EXPECT_EQ(Custom::kTruckNames.front(), Custom::kStartingTruck);
    EXPECT_EQ(Custom::kTrailerNames.front(), Custom::kStartingTrailer);
}

// Collects the items in table order and keeps duplicates, so comparing the result also catches
// swapped or repeated rows.
std::vector<int32_t> ItemsOf(std::span<const Custom::UpgradePos> table, std::string_view truck)
{
    std::vector<int32_t> items;
    for (const Custom::UpgradePos& row : table)
        if (row.truck == truck) items.push_back(row.item);
    return items;
}

TEST(Custom, EveryTruckHasItsItemsInEachSlot)
{
    using Items = std::vector<int32_t>;
    for (std::string_view truck : Custom::kTruckNames) {
        SCOPED_TRACE(std::string(truck));
        // Volvo and Renault have a third middle item; the other trucks stop at two, which is why
        // the lookup of "middle Daf 3" below finds nothing.
        const Items middle = truck == "Volvo" || truck == "Renault" ? Items { 1, 2, 3 } : Items { 1, 2 };
        EXPECT_EQ(ItemsOf(Custom::TopItemsPos, truck), (Items { 1, 2 }));
        EXPECT_EQ(ItemsOf(Custom::MiddleItemsPos, truck), middle);
        EXPECT_EQ(ItemsOf(Custom::BottomItemsPos, truck), (Items { 1, 2, 3 }));
    }
}

struct LookupCase {
    const char* name;
    std::span<const Custom::UpgradePos> table;
    const char* truck;
    int32_t item;
    // Compared as an address, so a different row with equal values does not count as a match. Null
    // means that no row is expected.
    const Custom::UpgradePos* expected;
};

TEST(Custom, FindUpgradePosReturnsTheMatchingRowOrNone)
{
    // The indices fix the order of the tables as well: a row inserted ahead of one of these moves
    // it, and the index here has to move along.
    const LookupCase cases[] = {
        // name, table, truck, item, row expected
        { "top Renault 2", Custom::TopItemsPos, "Renault", 2, &Custom::TopItemsPos[3] },
        { "middle Scania 2", Custom::MiddleItemsPos, "Scania", 2, &Custom::MiddleItemsPos[15] },
        { "bottom Volvo 1", Custom::BottomItemsPos, "Volvo", 1, &Custom::BottomItemsPos[0] },
        { "middle Daf 3", Custom::MiddleItemsPos, "Daf", 3, nullptr },
        { "top Renault 3", Custom::TopItemsPos, "Renault", 3, nullptr },
        { "item 0", Custom::BottomItemsPos, "Ford", 0, nullptr },
        { "unknown truck", Custom::BottomItemsPos, "Tatra", 1, nullptr },
        { "wrong case", Custom::TopItemsPos, "volvo", 1, nullptr },
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(Custom::FindUpgradePos(c.table, c.truck, c.item), c.expected) << c.name;

    const Custom::UpgradePos* renaultTop2 = Custom::FindUpgradePos(Custom::TopItemsPos, "Renault", 2);
    ASSERT_NE(renaultTop2, nullptr);
    // These comparisons are exact, with no tolerance, so the numbers must be written here just as
    // they stand in the table.
    EXPECT_EQ(renaultTop2->pos, glm::vec3(-0.004f, -0.844f, 0.821f));
    EXPECT_EQ(renaultTop2->rot, glm::vec3(90, 180, 0));
    EXPECT_EQ(renaultTop2->scale, glm::vec3(0.4251617f, 0.4525122f, 0.4525122f));
}

TEST(Custom, FindUpgradePosTakesTheFirstOfEqualRows)
{
    // The two rows share truck and item and differ only in position, 1 against 2, so the returned
    // address shows which of them was taken.
    const Custom::UpgradePos twice[] = {
        { "Daf", 1, glm::vec3(1), glm::vec3(0), glm::vec3(1) },
        { "Daf", 1, glm::vec3(2), glm::vec3(0), glm::vec3(1) },
    };
    EXPECT_EQ(Custom::FindUpgradePos(twice, "Daf", 1), &twice[0]);
}

TEST(Custom, MercedesMiddleItemsSitAlike)
{
    const auto* first = Custom::FindUpgradePos(Custom::MiddleItemsPos, "Mercedes", 1);
    const auto* second = Custom::FindUpgradePos(Custom::MiddleItemsPos, "Mercedes", 2);
    ASSERT_TRUE(first && second);
    // Two separate rows with the same values, not one row found for both items. Moving one item
    // means changing the other row too.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->pos, second->pos);
    EXPECT_EQ(first->rot, second->rot);
    EXPECT_EQ(first->scale, second->scale);
}

TEST(Custom, DebugShowsItsTextOnTheDiagnosticTextAndLogsIt)
{
    testing_support::TempDir assets;
    // Has to come before the load, which looks for the scene's file below this directory.
    engine::Paths::SetAssetDir(assets.Path());
    // The object starts hidden and with other text, so the checks below can tell that Debug
    // changed both.
    assets.Write("scenes/Diagnostics.json", R"({"objects": [{"name": "UI", "children": [
        {"name": "debug", "active": false, "components": [{"type": "Text", "text": "old"}]}]}]})");
    ASSERT_TRUE(engine::SceneManager::LoadNow("Diagnostics"));
    engine::LogCapture capture;
    Custom::Debug("trailer at 12.5 m");
    engine::GameObject* debug = engine::SceneManager::Find("UI/debug");
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->activeSelf()) << "the text is shown";
    EXPECT_EQ(debug->Get<engine::Text>()->text, "trailer at 12.5 m");
    EXPECT_EQ(capture.Count("custom: debug: trailer at 12.5 m"), 1u);
    // Unloaded before the block ends, while the temporary directory still exists.
    engine::SceneManager::UnloadAll();
}

TEST(Custom, DebugOnlyLogsWithoutTheDiagnosticText)
{
    testing_support::TempDir assets;
    engine::Paths::SetAssetDir(assets.Path());
    // "UI" without "debug", and a "debug" that is not a text: neither is touched.
    assets.Write("scenes/Plain.json", R"({"objects": [{"name": "UI", "children": [{"name": "Other"}]}]})");
    assets.Write("scenes/NoText.json", R"({"objects": [{"name": "UI", "children": [
        {"name": "debug", "active": false}]}]})");
    engine::LogCapture capture;
    // Called before this test has loaded a scene: the message must still reach the log.
    Custom::Debug("before any scene");
    ASSERT_TRUE(engine::SceneManager::LoadNow("Plain"));
    Custom::Debug("no debug child");
    ASSERT_TRUE(engine::SceneManager::LoadNow("NoText"));
    Custom::Debug("not a text");
    // Still hidden, so Debug has to make sure there is a Text component before it activates the
    // object.
    EXPECT_FALSE(engine::SceneManager::Find("UI/debug")->activeSelf());
    // Three calls give three lines, one for each situation, whether or not there was anywhere to
    // show the text.
    EXPECT_EQ(capture.Count("custom: debug: "), 3u);
    engine::SceneManager::UnloadAll();
}

} // namespace
} // namespace game
