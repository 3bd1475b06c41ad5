/*
 * Builds garage pages from JSON scene documents and checks the TruckList component that comes out
 * of them: its two entry arrays, its card references, copying, lookup by name and the calls on a
 * page that lacks its other objects. The tests go through BuildDocument and then fetch the
 * component by the path of its object. Log messages are counted by prefix through a LogCapture, so
 * the place where a capture is opened decides which messages count. The tests that touch saved
 * state use a second fixture, which opens the stores first.
 */
#include "garage/TruckList.h"

#include <gtest/gtest.h>

#include "jobs/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/store/Stores.h"
#include "platform/ui/Sprites.h"
#include "support/SceneTestBase.h"
#include "support/TempDir.h"

namespace game {
namespace {

using nlohmann::json;

// The tests look mostly at the second entry of each array, whose values differ from the defaults.
// The trailers leave out Hp and the component leaves out its title, to show what a missing field
// becomes. The two sample cards are given by the names of children of the same object.
const char* const kCatalogue = R"({
    "name": "Garage",
    "children": [{"name": "TruckCard"}, {"name": "TrailerCard"}],
    "components": [{
        "type": "TruckList",
        "Trucks": [
            {"Name": "Renault", "Price": 0, "Hp": 380, "Image": "Catalogue/Renault", "Level": 0},
            {"Name": "Scania", "Price": 250000.5, "Hp": 650, "Image": "Catalogue/Scania", "Level": 14}
        ],
        "Trailers": [
            {"Name": "CurtainSide", "Price": 0, "Image": "Catalogue/CurtainSide", "Level": 0},
            {"Name": "Refrigerated ", "Price": 4000, "Image": "Catalogue/Refrigerated ", "Level": 2}
        ],
        "sampleTruck": "TruckCard",
        "sampleTrailer": "TrailerCard"
    }]
})";

class TruckListTest : public testing_support::SceneTestBase { };

TEST_F(TruckListTest, ReadsEntriesWithPictureNames)
{
    // Opened before the document is built, so that messages from reading it are counted too.
    engine::LogCapture capture;
    testing_support::BuildDocument(*scene, kCatalogue);
    EXPECT_EQ(capture.Count("scene:"), 0u);
    // The pictures are not rendered yet; reading the catalogue must not look them up.
    EXPECT_EQ(capture.Count("ui:"), 0u);

    TruckList* list = scene->Find("Garage")->Get<TruckList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Trucks.size(), 2u);
    ASSERT_EQ(list->Trailers.size(), 2u);
    const TruckList::Truck& scania = list->Trucks[1];
    EXPECT_EQ(scania.Name, "Scania");
    EXPECT_FLOAT_EQ(scania.Price, 250000.5f);
    EXPECT_EQ(scania.Hp, 650);
    EXPECT_EQ(scania.Image.name(), "Catalogue/Scania");
    EXPECT_EQ(scania.Level, 14);
    // The trailing blank is part of the name.
    EXPECT_EQ(list->Trailers[1].Name, "Refrigerated ");
    // Trailers share the entry type with trucks; a field missing from the document stays 0.
    EXPECT_EQ(list->Trailers[1].Hp, 0);
    // The names in the document must have become references to the live child objects.
    EXPECT_EQ(list->sampleTruck.get(), scene->Find("Garage/TruckCard"));
    EXPECT_EQ(list->sampleTrailer.get(), scene->Find("Garage/TrailerCard"));
    EXPECT_EQ(list->title.get(), nullptr);

    json dumped = testing_support::DumpedFields(*scene, "Garage", "TruckList");
    // Compares the whole entry with plain equality. That works because 250000.5 has an exact float
    // value, so the price comes back from the dump unchanged.
    EXPECT_EQ(dumped["Trucks"][1],
        json::parse(R"({"Name": "Scania", "Price": 250000.5, "Hp": 650, "Image": "Catalogue/Scania", "Level": 14})"));
    EXPECT_EQ(dumped["Trailers"][1]["Image"], "Catalogue/Refrigerated ");
}

TEST_F(TruckListTest, PictureIsFoundOnceRegistered)
{
    testing_support::BuildDocument(*scene, R"({"name": "Garage", "components": [{"type": "TruckList",
        "Trucks": [{"Name": "A", "Image": "Test/TruckListPicture"}]}]})");
    const CatalogueImage& image = scene->Find("Garage")->Get<TruckList>()->Trucks[0].Image;
    // Asking too early gives null, and the failed lookup must not stick: the same image object has
    // to find the sprite after it is registered below.
    EXPECT_FALSE(image.Sprite());

    // 2 × 2 pixels at four bytes each make the 16 bytes.
    auto sprite = std::make_shared<engine::Sprite>("Test/TruckListPicture", 2, 2, std::vector<uint8_t>(16, 255));
    engine::Sprites::Register(sprite);
    EXPECT_EQ(image.Sprite().get(), sprite.get());
}

TEST_F(TruckListTest, EmptyOrNullPictureIsNone)
{
    engine::LogCapture capture;
    // Three ways to have no picture: null, an empty string and a value of the wrong type. All end
    // as an empty name, but only the number is worth a message.
    testing_support::BuildDocument(*scene, R"({"name": "Garage", "components": [{"type": "TruckList",
        "Trucks": [{"Name": "A", "Image": null}, {"Name": "B", "Image": ""}, {"Name": "C", "Image": 5}]}]})");
    const auto& trucks = scene->Find("Garage")->Get<TruckList>()->Trucks;
    ASSERT_EQ(trucks.size(), 3u);
    for (const TruckList::Truck& truck : trucks) {
        EXPECT_EQ(truck.Image.name(), "") << truck.Name;
        // The lookup runs inside the capture, so an empty name must give null without a "ui:"
        // message.
        EXPECT_FALSE(truck.Image.Sprite()) << truck.Name;
    }
    EXPECT_EQ(capture.Count("ui:"), 0u);
    EXPECT_EQ(capture.Count("scene:"), 1u); // the number
}

TEST_F(TruckListTest, CloneCopiesBothArraysAndRemapsCards)
{
    testing_support::BuildDocument(*scene, kCatalogue);
    // The copy has children of its own. Its card reference must lead to the copied TruckCard; one
    // still leading to the original would make the copy work on the other page's card.
    engine::GameObject* copy = scene->Clone(*scene->Find("Garage"));
    TruckList* copied = copy->Get<TruckList>();
    ASSERT_EQ(copied->Trucks.size(), 2u);
    ASSERT_EQ(copied->Trailers.size(), 2u);
    EXPECT_EQ(copied->Trucks[1].Image.name(), "Catalogue/Scania");
    EXPECT_EQ(copied->Trailers[1].Level, 2);
    EXPECT_EQ(copied->sampleTruck.get(), copy->Find("TruckCard"));

    // Emptying the copy's array and finding the original still at two entries shows that they
    // share no storage.
    copied->Trailers.clear();
    EXPECT_EQ(scene->Find("Garage")->Get<TruckList>()->Trailers.size(), 2u);
}

TEST_F(TruckListTest, EntriesAreFoundByTheirExactNameTrucksFirst)
{
    testing_support::BuildDocument(*scene, R"({"name": "Garage", "components": [{"type": "TruckList",
        "Trucks": [{"Name": "Daf", "Hp": 430}, {"Name": "Twin", "Hp": 1}],
        "Trailers": [{"Name": "Twin", "Hp": 2}, {"Name": "Refrigerated ", "Price": 12000}]}]})");
    const TruckList* list = scene->Find("Garage")->Get<TruckList>();
    // The expected value is the address of an entry in the list's own arrays, or null for no
    // match. Comparing addresses tells the two entries named "Twin" apart, which comparing names
    // could not.
    struct Case {
        const char* name;
        const TruckList::Truck* expected;
    };
    const Case cases[] = {
        { "Daf", &list->Trucks[0] },
        { "Twin", &list->Trucks[1] }, // a truck before a trailer of the same name
        { "Refrigerated ", &list->Trailers[1] },
        { "Refrigerated", nullptr }, // the trailing blank belongs to the name
        { "daf", nullptr },
        { "", nullptr },
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->GetTruckByName(c.name), c.expected) << "'" << c.name << "'";
}

/// With saved state of its own, for the operations that read and write it.
class TruckListWithSavedState : public TruckListTest {
protected:
    void SetUp() override { ASSERT_TRUE(engine::Stores::Open(data.Path())); }
    void TearDown() override { engine::Stores::Close(); }
    // Members are destroyed after TearDown has run, so the stores are closed before their
    // directory object goes.
    testing_support::TempDir data;
};

TEST_F(TruckListWithSavedState, APageWithoutItsListsSaysSoAndBuildsNothing)
{
    testing_support::BuildDocument(*scene, kCatalogue);
    TruckList* list = scene->Find("Garage")->Get<TruckList>();
    // Opened after the document is built, so only messages from the calls below count.
    engine::LogCapture capture;
    list->SetList();
    EXPECT_EQ(capture.Count("garage:"), 1u);
    EXPECT_FALSE(list->isListSet);
    // Calls on a page without its dialogs or scene controller do nothing and do not crash.
    list->ShowDetail("Scania");
    list->Buy("Scania", true);
    list->BuyTrailer("Refrigerated ", true);
    list->Drive("Scania");
    list->ShowDetail("Nobody");
    // One message from SetList and five from the five calls after it. The last call asks for a
    // name that is in neither array.
    EXPECT_EQ(capture.Count("garage:"), 6u);
}

} // namespace
} // namespace game
