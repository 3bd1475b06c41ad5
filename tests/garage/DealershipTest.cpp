/*
 * Runs the truck and trailer shop inside the real game scene and checks it as a player would meet
 * it. A test puts level, money and ownership into the static Prefs, then OpenGarage loads the
 * scene, starts a drive and opens the garage page, so the page comes up on that state. From there
 * the tests press buttons and read labels, positions and colours by hierarchy path, or call
 * SetList, Buy, BuyTrailer and Drive on the TruckList directly. The later groups also follow a
 * purchase or a truck swap into the rest of the scene, the saved values and the achievement
 * service.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "driving/DashboardButtons.h"
#include "driving/Vdx_DashboardInputs.h"
#include "driving/Vdx_MobileButtons.h"
#include "garage/TruckList.h"
#include "menus/MenuEnable.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/scene/Transform.h"
#include "platform/social/GamesService.h"
#include "platform/store/PlainStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckTrailer.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"
#include "world/VehicleCameraController.h"

namespace {

using game::Prefs;
using game::TruckList;

constexpr const char* kPage = "UI/SettingsPanel/Garage";
constexpr const char* kDealer = "UI/SettingsPanel/Garage/Garage";
// Ends in a slash so that a card's name can be appended directly.
constexpr const char* kTruckCards = "UI/SettingsPanel/Garage/Garage/ScrollView/Viewport/Content/";
constexpr const char* kTrailerCards = "UI/SettingsPanel/Garage/Trailers/ScrollView/Viewport/Content/";
// The tests also hand this prefix, and kDialog, to Active unchanged, so path lookup has to accept
// a trailing slash as meaning the panel itself.
constexpr const char* kDetail = "UI/SettingsPanel/Garage/Garage/Detail/Panel/";
constexpr const char* kDialog = "UI/SettingsPanel/Garage/Buy/";

// The order matters: the layout test pairs entry i with the i-th expected card position. Renault
// is the truck a drive starts with.
const char* const kTrucks[] = { "Renault", "Daf", "Iveco", "Volvo", "Ford", "Mercedes", "Scania" };

/// The real game scene with its menu opened on the garage page.
class Dealership : public testing_support::MainSceneTest {
public:
    // Returns void because the ASSERT macros need it, so the result is handed over in the list
    // member. Prefs that should shape the opened page have to be set before this call.
    void OpenGarage()
    {
        ASSERT_TRUE(LoadScene());
        ASSERT_TRUE(testing_support::StartTheDrive(*scene));
        game::MenuEnable* pause = game::MenuEnable::Of(*scene);
        ASSERT_NE(pause, nullptr);
        pause->OpenMenu();
        // Press insists on a button that is active in the hierarchy, so the opened menu gets a
        // frame before its tab is pressed.
        Frame();
        Press("UI/SettingsPanel/Header/Tabs/Garage");
        Frame();
        ASSERT_TRUE(Active(kDealer));
        list = Find(kDealer)->Get<TruckList>();
        ASSERT_NE(list, nullptr);
    }
    // Comes before any measuring of movement: the drive test records its start positions after
    // this returns, when time is running again.
    void CloseMenu()
    {
        Press("UI/SettingsPanel/Header/Close");
        Run(2.0f); // time eases back in
    }
    // Invokes the click handler directly instead of sending a pointer event, so it first checks
    // what a real click would need: the button exists, it and its parents are active, and it is
    // interactable. Each failure message names the path.
    void Press(const std::string& path)
    {
        engine::GameObject* object = Find(path);
        auto* button = object ? object->Get<engine::Button>() : nullptr;
        ASSERT_NE(button, nullptr) << path << " is no button";
        ASSERT_TRUE(object->activeInHierarchy()) << path << " is not on screen";
        ASSERT_TRUE(button->interactable()) << path << " cannot be pressed";
        button->onClick.Invoke();
    }
    std::string TextOf(const std::string& path) const
    {
        engine::GameObject* object = Find(path);
        auto* text = object ? object->Get<engine::Text>() : nullptr;
        // A missing label yields a marker with its path rather than an empty string, so the failed
        // comparison tells which path was wrong.
        return text ? text->text : "<no text at " + path + ">";
    }
    glm::vec2 PositionOf(const std::string& path) const
    {
        engine::GameObject* object = Find(path);
        auto* rect = object ? object->Get<engine::UiRect>() : nullptr;
        // NaN compares unequal to everything, itself included, so a missing card fails the
        // position check instead of passing as some default position.
        return rect ? rect->anchoredPosition() : glm::vec2(NAN);
    }
    // Searches anew on each call, so a pointer taken before a swap can be compared with the truck
    // there now.
    engine::TruckController* Driven() const { return scene->FindOfType<engine::TruckController>(); }
    // A replaced truck can still be found in the scene until its destruction is carried out, so
    // those already marked are left out. That lets the drive test count right after the press,
    // without running a frame.
    size_t TruckCount() const
    {
        size_t count = 0;
        for (auto* controller : scene->FindAllOfType<engine::TruckController>(true))
            if (!controller->gameObject().IsDestroying()) ++count;
        return count;
    }

    // Belongs to the scene and stays null until OpenGarage has found it.
    TruckList* list = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The lists

struct LayoutCase {
    // The number of trailers the list is cut to, with the content height that must result. Both
    // cases fit 150 per card plus 20: 3 * 150 + 20 = 470 and 12 * 150 + 20 = 1820.
    size_t trailers;
    float trailerHeight;
};

class DealershipLayout : public Dealership, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(DealershipLayout, CardsStandInTwoTruckColumnsAndOneTrailerColumnWithTheirContentHeights)
{
    Prefs::Level = 1;
    OpenGarage();
    ASSERT_EQ(list->Trucks.size(), 7u);
    // The catalogue must hold at least as many trailers as the case wants, otherwise the resize
    // below would add blank entries instead of cutting the list.
    ASSERT_GE(list->Trailers.size(), GetParam().trailers);
    list->Trailers.resize(GetParam().trailers);
    // SetList keeps the existing cards while the level is unchanged, so the flag has to be cleared
    // for the shortened list to be built at all.
    list->isListSet = false;
    list->SetList();
    Frame(); // the cards of the first build go

    // Card i stands at x = 50 + 470 * (i % 2) and y = -200 - 210 * (i / 2). Card 5, for example,
    // is in the second column of the third row: (520, -620).
    const glm::vec2 expected[]
        = { { 50, -200 }, { 520, -200 }, { 50, -410 }, { 520, -410 }, { 50, -620 }, { 520, -620 }, { 50, -830 } };
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(PositionOf(std::string(kTruckCards) + kTrucks[i]), expected[i]) << kTrucks[i];
    engine::GameObject* truckContent = Find("UI/SettingsPanel/Garage/Garage/ScrollView/Viewport/Content");
    EXPECT_EQ(truckContent->ChildCount(), 7u);
    // The half-filled last row takes its full height: four rows of 210 plus 40 make 880.
    EXPECT_FLOAT_EQ(truckContent->Get<engine::UiRect>()->sizeDelta().y, 880.0f); // ceil(3.5) rows
    for (size_t i = 0; i < GetParam().trailers; ++i) {
        const std::string card = kTrailerCards + list->Trailers[i].Name;
        // Trailers stand in one column, 150 apart: card 0 at -140, card 2 at -140 - 300 = -440.
        EXPECT_EQ(PositionOf(card), glm::vec2(25.0f, -140.0f - 150.0f * float(i))) << card;
        EXPECT_EQ(TextOf(card + "/Header/Text"), list->Trailers[i].Name);
    }
    engine::GameObject* trailerContent = Find("UI/SettingsPanel/Garage/Trailers/ScrollView/Viewport/Content");
    EXPECT_EQ(trailerContent->ChildCount(), GetParam().trailers);
    EXPECT_FLOAT_EQ(trailerContent->Get<engine::UiRect>()->sizeDelta().y, GetParam().trailerHeight);
}

INSTANTIATE_TEST_SUITE_P(Trailers, DealershipLayout,
    ::testing::Values(LayoutCase { 3, 470.0f }, LayoutCase { 12, 1820.0f }),
    [](const auto& info) { return std::to_string(info.param.trailers); });

TEST_F(Dealership, CardsShowPriceHpOwnershipTheDrivenTruckAndTheLockByLevel)
{
    // Level 7 splits the catalogue: the Daf, at level 4, is open while the Volvo and the Woods are
    // locked, so one page shows both states.
    Prefs::Level = 7;
    OpenGarage();
    const std::string renault = std::string(kTruckCards) + "Renault";
    const std::string daf = std::string(kTruckCards) + "Daf";
    const std::string volvo = std::string(kTruckCards) + "Volvo";

    EXPECT_TRUE(Active(renault + "/Header/Driving"));
    EXPECT_TRUE(Active(renault + "/Price/Owned"));
    EXPECT_FALSE(Active(renault + "/Price/Value"));
    EXPECT_EQ(TextOf(renault + "/HP/Value"), "380 HP");

    EXPECT_FALSE(Active(daf + "/Header/Driving"));
    EXPECT_TRUE(Active(daf + "/Price/Value"));
    // The expected text goes through the same formatter as the game's money labels, so this pins
    // the price of 12000 and not the way money is written.
    EXPECT_EQ(TextOf(daf + "/Price/Value"), game::RvTools::MoneyStr(12000.0f));
    EXPECT_FALSE(Active(daf + "/Lvl"));
    EXPECT_EQ(Find(daf + "/Truck")->Get<engine::Image>()->color.a, 1.0f);

    // The Volvo wants level 10.
    EXPECT_TRUE(Active(volvo + "/Lvl"));
    EXPECT_EQ(TextOf(volvo + "/Lvl/Text"), "Lvl 10");
    // A locked card is dimmed through its picture's alpha, about 0.59 for trucks and, further
    // down, about 0.47 for trailers. The tolerance covers the rounding of the division by 255.
    EXPECT_NEAR(Find(volvo + "/Truck")->Get<engine::Image>()->color.a, 150.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(Active(volvo + "/Price/Value"));

    // Trailers: the CurtainSide is owned and not for sale, the Woods (level 8) locked.
    const std::string curtain = std::string(kTrailerCards) + "CurtainSide";
    const std::string woods = std::string(kTrailerCards) + "Woods";
    EXPECT_TRUE(Active(curtain + "/Price/Owned"));
    EXPECT_FALSE(Find(curtain)->Get<engine::Button>()->interactable());
    EXPECT_TRUE(Active(woods + "/Lvl"));
    EXPECT_EQ(TextOf(woods + "/Lvl/Text"), "Lvl 8");
    // A locked trailer's card cannot be clicked, whereas a locked truck's card still opens the
    // detail panel, as the buying test relies on at level 3.
    EXPECT_FALSE(Find(woods)->Get<engine::Button>()->interactable());
    EXPECT_NEAR(Find(woods + "/Truck")->Get<engine::Image>()->color.a, 120.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(Find(std::string(kTrailerCards) + "Container")->Get<engine::Button>()->interactable());
}

TEST_F(Dealership, TheSameLevelKeepsTheCardsALevelUpRebuildsThemUnlocked)
{
    Prefs::Level = 7;
    OpenGarage();
    engine::GameObject* volvo = Find(std::string(kTruckCards) + "Volvo");
    list->SetList();
    // Comparing object addresses shows that the cards were kept, which equal texts and positions
    // could not tell from a rebuild.
    EXPECT_EQ(Find(std::string(kTruckCards) + "Volvo"), volvo) << "rebuilt at the same level";

    Prefs::Level = 10;
    list->SetList();
    // The old cards need a frame to go; until then the path could still lead to the old Volvo.
    Frame();
    engine::GameObject* rebuilt = Find(std::string(kTruckCards) + "Volvo");
    ASSERT_NE(rebuilt, nullptr);
    // The old pointer is compared but not followed, since its object may be gone by now.
    EXPECT_NE(rebuilt, volvo);
    EXPECT_FALSE(rebuilt->Find("Lvl")->activeSelf());
    EXPECT_EQ(rebuilt->Find("Truck")->Get<engine::Image>()->color.a, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Buying

struct BuyCase {
    const char* name;
    float money;
    int32_t level;
    // The expected outcome, which also picks the dialog the test waits for and the balance it
    // expects afterwards.
    bool bought;
};

class DealershipBuying : public Dealership, public ::testing::WithParamInterface<BuyCase> { };

// Follows one of three routes, locked, too poor or sold, and then applies the same closing checks
// to all of them, so a refusal is also shown to leave ownership, money and the card as they were.
TEST_P(DealershipBuying, TheDafIsSoldOnlyForEnoughMoneyAtItsLevel)
{
    const BuyCase& c = GetParam();
    Prefs::Money = c.money;
    Prefs::Level = c.level;
    OpenGarage();
    Press(std::string(kTruckCards) + "Daf");
    ASSERT_TRUE(Active(std::string(kDetail)));
    EXPECT_EQ(TextOf(std::string(kDetail) + "Hp/Value"), "430");

    // The Daf is sold from level 4 on, so level 3 ends here before any dialog opens.
    if (c.level < 4) {
        // Locked: the level is shown and neither button is there to press.
        EXPECT_TRUE(Active(std::string(kDetail) + "Lvl"));
        EXPECT_EQ(TextOf(std::string(kDetail) + "Lvl/Text"), "Lvl 4");
        EXPECT_FALSE(Active(std::string(kDetail) + "BuyButton"));
        EXPECT_FALSE(Active(std::string(kDetail) + "DriveButton"));
        list->Buy("Daf", true); // a stray call sells nothing either
    } else {
        EXPECT_EQ(TextOf(std::string(kDetail) + "Header/Balance"), "Balance: " + game::RvTools::MoneyStr(c.money));
        Press(std::string(kDetail) + "BuyButton");
        ASSERT_TRUE(Active(kDialog));
        if (c.bought) {
            ASSERT_TRUE(Active(std::string(kDialog) + "Sure"));
            EXPECT_FALSE(Active(std::string(kDialog) + "NeedMoney"));
            EXPECT_EQ(TextOf(std::string(kDialog) + "Sure/Text"),
                "Do you want to buy this truck for " + game::RvTools::MoneyStr(12000.0f) + " ?");
            // Pressing the buy button merely asks; ownership must not change until Yes is pressed.
            EXPECT_FALSE(Prefs::GetTruckBought("Daf")) << "bought before the yes";
            Press(std::string(kDialog) + "Sure/Yes");
        } else {
            EXPECT_TRUE(Active(std::string(kDialog) + "NeedMoney"));
            EXPECT_FALSE(Active(std::string(kDialog) + "Sure"));
            Press(std::string(kDialog) + "NeedMoney/Ok");
        }
        // Either answer, Yes or Ok, has to close the whole dialog and not just the part that was
        // shown.
        EXPECT_FALSE(Active(kDialog));
    }

    EXPECT_EQ(Prefs::GetTruckBought("Daf"), c.bought);
    EXPECT_FLOAT_EQ(Prefs::Money, c.bought ? c.money - 12000.0f : c.money);
    // Compared with a plain 0 or 12000, so the total spent has to start at zero in each case.
    EXPECT_FLOAT_EQ(Prefs::MoneySpent, c.bought ? 12000.0f : 0.0f);
    const std::string card = std::string(kTruckCards) + "Daf";
    // The two price labels exclude each other, and the card must have switched by the time the
    // press returns, since no frame runs in between.
    EXPECT_EQ(Active(card + "/Price/Owned"), c.bought);
    EXPECT_EQ(Active(card + "/Price/Value"), !c.bought);
    if (c.bought) {
        EXPECT_FALSE(Active(std::string(kDetail) + "BuyButton"));
        EXPECT_TRUE(Active(std::string(kDetail) + "DriveButton"));
        EXPECT_EQ(TextOf("UI/SettingsPanel/Header/coins/Balance"), game::RvTools::MoneyStr(c.money - 12000.0f));
    }
}

// The cases sit on the limits. 12000 at level 4 leaves exactly 0, so both comparisons must include
// equality. 11999 is one short at an ample level, and 90000 at level 3 is ample money one level
// too low, so each refusal has a single cause.
INSTANTIATE_TEST_SUITE_P(Cases, DealershipBuying,
    ::testing::Values(BuyCase { "Plenty", 20000.0f, 5, true }, BuyCase { "ExactlyThePrice", 12000.0f, 4, true },
        BuyCase { "TooLittle", 11999.0f, 9, false }, BuyCase { "TooLowALevel", 90000.0f, 3, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dealership, ATrailerIsBoughtFromItsCardWhichThenCannotBeClicked)
{
    Prefs::Money = 10000.0f;
    Prefs::Level = 3;
    OpenGarage();
    const std::string card = std::string(kTrailerCards) + "Container";
    Press(card);
    // A trailer has no detail panel in between: its card leads straight to the question.
    ASSERT_TRUE(Active(std::string(kDialog) + "Sure"));
    EXPECT_EQ(TextOf(std::string(kDialog) + "Sure/Text"),
        "Do you want to buy this trailer for " + game::RvTools::MoneyStr(7000.0f) + " ?");
    Press(std::string(kDialog) + "Sure/Yes");
    EXPECT_TRUE(Prefs::GetTruckBought("Container"));
    // 10000 - 7000 leaves 3000, which the refused purchase below must not touch.
    EXPECT_FLOAT_EQ(Prefs::Money, 3000.0f);
    EXPECT_TRUE(Active(card + "/Price/Owned"));
    EXPECT_FALSE(Active(card + "/Price/Value"));
    EXPECT_FALSE(Find(card)->Get<engine::Button>()->interactable());

    // The FoodTank costs more than is left.
    Press(std::string(kTrailerCards) + "FoodTank");
    // Press requires an interactable card, so the FoodTank is already unlocked at level 3 and
    // money is the one thing in the way.
    EXPECT_TRUE(Active(std::string(kDialog) + "NeedMoney"));
    EXPECT_FALSE(Prefs::GetTruckBought("FoodTank"));
    EXPECT_FLOAT_EQ(Prefs::Money, 3000.0f);
}

// The detail panel is shared by all trucks. Opening the Iveco and then the Daf shows that the
// first truck's click handlers are dropped: if they stayed on the buy button, one press would act
// for both trucks.
TEST_F(Dealership, TheDetailPanelCarriesOnlyTheLastTrucksActionsAndTheDrivenTruckCannotBeDrivenAgain)
{
    Prefs::Money = 100000.0f;
    Prefs::Level = 20;
    OpenGarage();
    Press(std::string(kTruckCards) + "Iveco");
    Press(std::string(kTruckCards) + "Daf");
    Press(std::string(kDetail) + "BuyButton");
    Press(std::string(kDialog) + "Sure/Yes");
    EXPECT_TRUE(Prefs::GetTruckBought("Daf"));
    EXPECT_FALSE(Prefs::GetTruckBought("Iveco"));
    // One price is taken: 100000 - 12000 = 88000.
    EXPECT_FLOAT_EQ(Prefs::Money, 88000.0f);

    Press(std::string(kTruckCards) + "Renault");
    EXPECT_TRUE(Active(std::string(kDetail) + "DriveButton"));
    // For the truck being driven the drive button stays visible but is disabled, and the balance
    // is hidden because there is nothing to buy.
    EXPECT_FALSE(Find(std::string(kDetail) + "DriveButton")->Get<engine::Button>()->interactable());
    EXPECT_FALSE(Active(std::string(kDetail) + "Header/Balance"));
}

// ---------------------------------------------------------------------------------------------
// Driving another truck

struct DriveCase {
    const char* truck;
    // Whether the job's trailer is already attached when the trucks are swapped.
    bool coupled;
};

class DealershipDrive : public Dealership, public ::testing::WithParamInterface<DriveCase> { };

// Starts in the Renault, swaps to another owned truck from the detail panel, checks the scene and
// the saved values before any frame runs, and then drives off to prove that the new rig really
// works.
TEST_P(DealershipDrive, TheNewTruckTakesThePlaceAndEveryPartFollowsItAndTheRigDrivesOff)
{
    const DriveCase& c = GetParam();
    Prefs::Level = 20;
    for (const char* name : kTrucks)
        Prefs::SetTruckBought(name);
    // The new truck's own saved values.
    Prefs::CurrentTruck = c.truck;
    // Fuel and TruckDamage are stored per truck, and CurrentTruck selects whose values they refer
    // to. The new truck's figures are therefore written while it is selected, and Renault is
    // selected again before the scene loads with it.
    Prefs::Fuel = 0.4f;
    Prefs::TruckDamage = 0.7f;
    Prefs::CurrentTruck = "Renault";
    Prefs::Fuel = 0.9f;
    if (c.coupled) TakeJob(true);
    OpenGarage();

    engine::TruckController* old = Driven();
    ASSERT_NE(old, nullptr);
    // Place and heading are copied out now because the old truck is destroyed by the swap and must
    // not be read afterwards.
    const glm::vec3 at = old->transform().position();
    const float heading = glm::degrees(engine::Math::Yaw(old->transform().rotation()));
    engine::GameObject* trailer = c.coupled ? Find("Truck/CurtainSide") : nullptr;
    if (c.coupled) {
        ASSERT_NE(trailer, nullptr);
    }
    // The gauge's level is what the old truck keeps.
    Find("UI/DashBoard/Fuel/Radial")->Get<engine::Image>()->SetFillAmount(0.8f);

    Press(std::string(kTruckCards) + c.truck);
    Press(std::string(kDetail) + "DriveButton");
    EXPECT_FALSE(Active(std::string(kDetail)));

    engine::TruckController* driven = Driven();
    ASSERT_NE(driven, nullptr);
    EXPECT_EQ(driven->gameObject().Name(), c.truck);
    EXPECT_EQ(driven->gameObject().transform().parent(), &Find("Truck")->transform());
    EXPECT_EQ(TruckCount(), 1u) << "the old truck is still there";
    // No frame has run since the press, so the new truck has had no time to roll or settle and
    // must stand within a hundredth of a unit of the old place.
    EXPECT_LT(glm::distance(driven->transform().position(), at), 0.01f);
    EXPECT_NEAR(glm::degrees(engine::Math::Yaw(driven->transform().rotation())), heading, 0.01f);
    EXPECT_TRUE(driven->engineRunning);
    EXPECT_EQ(static_cast<std::string>(Prefs::CurrentTruck), c.truck);

    // Every part that held the old truck holds the new one.
    EXPECT_EQ(init->truck.get(), &driven->gameObject());
    EXPECT_EQ(init->vcc->target.get(), &driven->transform());
    EXPECT_EQ(scene->FindOfType<game::Vdx_DashboardInputs>(true)->currentCarController.get(), driven);
    EXPECT_EQ(scene->FindOfType<game::DashboardButtons>(true)->carController.get(), driven);
    auto* touch = scene->FindOfType<game::Vdx_MobileButtons>(true);
    // The touch controls may hold no truck at all; what they must not hold is the old one.
    EXPECT_TRUE(!touch->carController || touch->carController.get() == driven);
    EXPECT_TRUE(Active(std::string(kTruckCards) + c.truck + "/Header/Driving"));
    EXPECT_FALSE(Active(std::string(kTruckCards) + "Renault/Header/Driving"));

    // The saved values are the new truck's; the old one kept its gauge.
    EXPECT_NEAR(Find("UI/DashBoard/Fuel/Radial")->Get<engine::Image>()->fillAmount(), 0.4f, 1e-4f);
    // With the 0.4 of fuel above, this shows the gauges were loaded from the new truck's record
    // and not left at the old truck's values.
    EXPECT_NEAR(Find("UI/DashBoard/RPM/TruckDamage/Radial")->Get<engine::Image>()->fillAmount(), 0.7f, 1e-4f);
    // Selects the Renault to read its record, which must hold the gauge's 0.8 and not the 0.9
    // saved at the start. The new truck is selected again afterwards, before the scene runs on.
    Prefs::CurrentTruck = "Renault";
    EXPECT_NEAR(Prefs::Fuel, 0.8f, 1e-4f);
    Prefs::CurrentTruck = c.truck;

    if (c.coupled) {
        auto* link = trailer->Get<engine::TruckTrailer>();
        EXPECT_TRUE(link->isTrailerConnected);
        // The trailer pointer dates from before the swap, so this also shows that the same trailer
        // was handed over and not replaced.
        EXPECT_EQ(link->truck.get(), driven);
        EXPECT_TRUE(Prefs::IsTrailerContacted);
    }

    CloseMenu();
    const glm::vec3 before = driven->transform().position();
    const glm::vec3 trailerBefore = trailer ? trailer->transform().position() : glm::vec3(0.0f);
    // Holds the forward key for six seconds. Speed and distance are both checked, so wheels or
    // gauges that move without the truck getting anywhere would not pass.
    Run(6.0f, SDLK_w);
    EXPECT_GT(driven->speed, 5.0f) << c.truck << " does not drive off";
    EXPECT_GT(glm::distance(driven->transform().position(), before), 3.0f);
    if (c.coupled) {
        EXPECT_GT(glm::distance(trailer->transform().position(), trailerBefore), 3.0f) << "the trailer stayed";
        // Having moved is not enough: the trailer must also have stayed within 16 units of the
        // truck's origin, which a trailer left behind would not.
        EXPECT_LT(glm::distance(trailer->transform().position(), driven->transform().position()), 16.0f)
            << "the trailer came off";
    }
}

// Pairs the six trucks other than the Renault with both trailer states, twelve cases in all. The
// Renault is left out because it is already being driven at the start, and such a truck cannot be
// swapped for itself.
std::vector<DriveCase> AllDrives()
{
    std::vector<DriveCase> cases;
    for (const char* truck : kTrucks)
        if (std::string(truck) != "Renault")
            for (bool coupled : { false, true })
                cases.push_back({ truck, coupled });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTruck, DealershipDrive, ::testing::ValuesIn(AllDrives()),
    [](const auto& info) { return std::string(info.param.truck) + (info.param.coupled ? "WithTrailer" : "Alone"); });

// The counterpart to the coupled drives: the trailer stands apart, so the swap must point it at
// the new truck without marking it as connected.
TEST_F(Dealership, AWaitingTrailerFollowsTheNewTruckWithTheCouplingAidsOn)
{
    Prefs::Level = 20;
    Prefs::SetTruckBought("Daf");
    TakeJob(false);
    OpenGarage();
    list->Drive("Daf");
    engine::TruckController* driven = Driven();
    ASSERT_EQ(driven->gameObject().Name(), "Daf");
    engine::GameObject* trailer = scene->FindWithTag("Trailer");
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(trailer->Get<engine::TruckTrailer>()->truck.get(), driven);
    EXPECT_FALSE(trailer->Get<engine::TruckTrailer>()->isTrailerConnected);
    ASSERT_NE(driven->gameObject().Find("Static"), nullptr);
    EXPECT_TRUE(driven->gameObject().Find("Static")->activeSelf());
    // Changing trucks must not drop the job that was taken.
    EXPECT_EQ(Prefs::Job::JobID, 7);
}

// Three refusals in a row: a truck not owned, the one already driven and a name not in the
// catalogue. The frame afterwards gives any delayed destruction time to show, and the same
// controller must still be there.
TEST_F(Dealership, ATruckNotOwnedOrTheOneDrivenIsNotDriven)
{
    Prefs::Level = 20;
    OpenGarage();
    engine::TruckController* renault = Driven();
    list->Drive("Scania");
    list->Drive("Renault");
    list->Drive("Nobody");
    Frame();
    EXPECT_EQ(Driven(), renault);
    EXPECT_EQ(static_cast<std::string>(Prefs::CurrentTruck), "Renault");
}

// ---------------------------------------------------------------------------------------------
// The collector achievements

class DealershipCollector : public Dealership {
public:
    void SetUp() override
    {
        Dealership::SetUp();
        engine::Paths::SetDataDir(data.Path());
        games = &engine::GamesService::Get();
        auto config = engine::GamesServiceConfig::Load(engine::Paths::Asset(engine::GamesServiceConfig::kConfigFile));
        ASSERT_TRUE(config) << config.error();
        // Both delays are cut to 10 ms so that answers arrive well within the time Settle waits.
        config->signInDelaySeconds = 0.01f;
        config->reportDelaySeconds = 0.01f;
        games->Configure(*config);
    }
    void TearDown() override
    {
        // The service is a single shared object that outlives the test, so the sign-in has to be
        // undone here or the next test would start signed in.
        games->SignOut();
        Dealership::TearDown();
    }
    /// Hands over the service's answers for a while (its worker answers in real time).
    void Settle()
    {
        // A hundred rounds of 2 ms wait at least 200 ms. Answers are handed over in each round, on
        // the test's own thread, so what has arrived is visible when this returns.
        for (int i = 0; i < 100; ++i) {
            games->DeliverAnswers();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Counts every accepted report of the id, so one sent twice shows up. Tests compare with a
    // count taken beforehand, because reports may be left from earlier.
    size_t Reports(const std::string& id) const
    {
        size_t count = 0;
        for (const auto& report : games->AcceptedReports())
            if (report.id == id) ++count;
        return count;
    }
    void SignIn()
    {
        games->SignIn({});
        // Signing in is answered later too, so the state can be checked only after waiting.
        Settle();
        ASSERT_TRUE(games->IsSignedIn());
    }

    engine::GamesService* games = nullptr;
};

TEST_F(DealershipCollector, OwningEveryTruckIsReportedOnceSignedInAndOnlyFromATruckPurchase)
{
    Prefs::Level = 20;
    Prefs::Money = 1000000.0f;
    // Five of the seven trucks are owned at the start; the Mercedes makes six and the Scania
    // completes the set.
    for (const char* name : kTrucks)
        if (std::string(name) != "Scania" && std::string(name) != "Mercedes") Prefs::SetTruckBought(name);
    OpenGarage();
    const size_t before = Reports("truckstacker");

    // Signed out, the last truck is bought without a word to the service.
    list->Buy("Mercedes", true);
    // With true as its second argument, Buy completes the purchase at once, without the dialog.
    ASSERT_TRUE(Prefs::GetTruckBought("Mercedes"));
    Settle();
    EXPECT_EQ(Reports("truckstacker"), before);

    // Signed in, a trailer bought with every truck owned but one says nothing about trucks.
    SignIn();
    list->BuyTrailer("Container", true);
    Settle();
    EXPECT_EQ(Reports("truckstacker"), before);
    // The stored flag reads 0 while the collection is incomplete and 1 once it has been reported.
    EXPECT_EQ(engine::PlainStore::Main().GetInt("trnasdbaoogn2sd"), 0);

    // The last truck completes the collection.
    list->Buy("Scania", true);
    Settle();
    // Exactly one more than before, so a repeated report would fail as well as a missing one.
    EXPECT_EQ(Reports("truckstacker"), before + 1);
    EXPECT_EQ(engine::PlainStore::Main().GetInt("trnasdbaoogn2sd"), 1);
    EXPECT_EQ(Reports("trailerstacker"), 0u);
}

TEST_F(DealershipCollector, OwningEveryTrailerIsReportedWhenTheLastOneIsBought)
{
    Prefs::Level = 20;
    Prefs::Money = 1000000.0f;
    OpenGarage();
    SignIn();
    const size_t before = Reports("trailerstacker");
    // Stops one short of the end, so that the last trailer alone is left to trigger the report.
    for (size_t i = 0; i + 1 < list->Trailers.size(); ++i)
        list->BuyTrailer(list->Trailers[i].Name, true);
    Settle();
    // Signed in and one trailer short, nothing may have been reported yet; this ties the report
    // below to the final purchase.
    EXPECT_EQ(Reports("trailerstacker"), before);
    list->BuyTrailer(list->Trailers.back().Name, true);
    Settle();
    EXPECT_EQ(Reports("trailerstacker"), before + 1);
    EXPECT_EQ(engine::PlainStore::Main().GetInt("tra3xnasdbaoogn2sd"), 1);
}

} // namespace
