/*
 * Checks the paid stations at three depths. Small scenes cover field loading and the shared static
 * instance, plain calls cover the price arithmetic, and the full game scene covers the dialog from
 * driving in to paying. In the full scene a test sets the gauge level and price first, then moves
 * the truck into a trigger volume, since the dialog text is expected to match the levels found on
 * entry. Level 1 is a full tank or an undamaged truck, so what is charged follows from one minus
 * the level.
 */
#include "jobs/RepairAndGas.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "driving/DashboardButtons.h"
#include "jobs/ComponentFields.h"
#include "jobs/ServiceMoney.h"
#include "jobs/TruckDamage.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "support/MainSceneTest.h"
#include "support/SceneTestBase.h"
#include "support/StartTheDrive.h"

namespace game {
namespace {

using nlohmann::json;

class RepairAndGasTest : public testing_support::SceneTestBase { };

TEST_F(RepairAndGasTest, ReadsTypeAndPriceFactor)
{
    struct Case {
        json fields;
        std::string type;
        float price;
    };
    const Case cases[] = {
        // fields, type, price
        { json::object(), "", 1.0f },
        { { { "Type", "Repair" }, { "price", 2.0 } }, "Repair", 2.0f },
        { { { "Type", "Gas" }, { "price", 1.5 } }, "Gas", 1.5f },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The stations share one scene and the dump is looked up by name, so each needs a name of
        // its own.
        std::string name = "Station" + std::to_string(i);
        engine::GameObject* station
            = testing_support::BuildWithComponent(*scene, name, "RepairAndGas", cases[i].fields);
        RepairAndGas* component = station->Get<RepairAndGas>();
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->Type, cases[i].type) << name;
        EXPECT_FLOAT_EQ(component->price, cases[i].price) << name;
        json dumped = testing_support::DumpedFields(*scene, name, "RepairAndGas");
        EXPECT_EQ(dumped["Type"], cases[i].type) << name;
        EXPECT_FLOAT_EQ(dumped["price"].get<float>(), cases[i].price) << name;
    }
}

TEST_F(RepairAndGasTest, FirstStationStaysTheInstanceUntilItIsGone)
{
    engine::GameObject* first
        = testing_support::BuildWithComponent(*scene, "Repair", "RepairAndGas", { { "Type", "Repair" } });
    engine::GameObject* second = testing_support::BuildWithComponent(*scene, "Gas", "RepairAndGas", json::object());
    // The second station is already built here, so this shows that a later arrival does not take
    // over the static pointer.
    EXPECT_EQ(RepairAndGas::Instansh.get(), first->Get<RepairAndGas>());

    // Destroying a later station leaves the first in place.
    engine::Scene::Destroy(second);
    // A frame runs after each Destroy before the pointer is checked.
    RunFrame();
    EXPECT_EQ(RepairAndGas::Instansh.get(), first->Get<RepairAndGas>());

    engine::Scene::Destroy(first);
    RunFrame();
    // No station is left at this point, so the test does not settle whether a surviving one would
    // take over.
    EXPECT_EQ(RepairAndGas::Instansh.get(), nullptr);

    engine::GameObject* third = testing_support::BuildWithComponent(*scene, "Gas2", "RepairAndGas", json::object());
    // An emptied instance can be claimed again by the next station built.
    EXPECT_EQ(RepairAndGas::Instansh.get(), third->Get<RepairAndGas>());
}

TEST_F(RepairAndGasTest, CopyIsNoNewInstance)
{
    engine::GameObject* first = testing_support::BuildWithComponent(
        *scene, "Repair", "RepairAndGas", { { "Type", "Repair" }, { "price", 3.0 } });
    engine::GameObject* copy = scene->Clone(*first);
    EXPECT_EQ(copy->Get<RepairAndGas>()->Type, "Repair");
    EXPECT_FLOAT_EQ(copy->Get<RepairAndGas>()->price, 3.0f);
    // The clone carries the fields over but must leave the static pointer on the original.
    EXPECT_EQ(RepairAndGas::Instansh.get(), first->Get<RepairAndGas>());
}

TEST_F(RepairAndGasTest, SceneEndClearsTheInstance)
{
    testing_support::BuildWithComponent(*scene, "Repair", "RepairAndGas", json::object());
    ASSERT_NE(RepairAndGas::Instansh.get(), nullptr);
    // The instance is static and outlives the scene, so it has to be cleared with it or it would
    // dangle into the next test. The fixture's scene is gone after this line.
    scene.reset();
    EXPECT_EQ(RepairAndGas::Instansh.get(), nullptr);
}

TEST(RepairAndGasPrices, WholeMoneyFromTheFactorAndWhatIsMissing)
{
    struct Case {
        float factor, level; ///< price factor; condition or tank share
        float repair, fuel; ///< whole money
        int litres;
    };
    // Repair costs 500 x factor x missing share and fuel 800 x factor x missing share, cut to
    // whole money. With factor 2 and level 0.25 the missing share is 0.75, giving 750 and 1200. A
    // level of 1.2 would give a negative share, so it has to be held at zero. NaN must also end as
    // zero, which a min or max only ensures with its arguments in the right order.
    const Case cases[] = {
        // factor  level   repair  fuel  litres
        { 2.0f, 0.25f, 750.0f, 1200.0f, 600 },
        { 1.5f, 0.5f, 375.0f, 600.0f, 400 },
        { 1.0f, 0.33f, 334.0f, 535.0f, 535 }, // 335 and 536 come out a hair under as floats: cut, one unit lost
        { 1.0f, 1.0f, 0.0f, 0.0f, 0 }, // nothing missing costs nothing
        { 1.0f, 0.0f, 500.0f, 800.0f, 800 },
        { 0.0f, 0.5f, 0.0f, 0.0f, 400 }, // a free pump: no division by its price
        { 1.0f, 1.2f, 0.0f, 0.0f, 0 }, // more than full never pays the driver
        { -1.0f, 0.5f, 0.0f, 0.0f, 400 },
        { 1.0f, NAN, 0.0f, 0.0f, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RepairAndGas::RepairCost(c.level, c.factor), c.repair) << c.factor << " x " << c.level;
        // The price calls take the level before the factor, while Litres takes the factor before
        // the level. They are all floats, so a swap would still compile.
        const float fuel = RepairAndGas::FuelCost(c.level, c.factor);
        EXPECT_EQ(fuel, c.fuel) << c.factor << " x " << c.level;
        // Litres starts from the cost already cut, so 600 at factor 1.5 gives 400. With a factor
        // of zero or less the cost is zero and tells nothing, so the litres must come from the
        // level: 800 x 0.5 = 400.
        EXPECT_EQ(RepairAndGas::Litres(fuel, c.factor, c.level), c.litres) << c.factor << " x " << c.level;
    }
}

TEST(RepairAndGasPrices, TheCurrencySignStaysWithItsAmountWhenTheDialogWraps)
{
    for (float amount : { 0.0f, 750.0f, 1234567.0f, -400.0f }) {
        const std::string shown = ServiceMoney(amount);
        std::string plain = RvTools::MoneyStr(amount);
        EXPECT_EQ(shown.find(' '), std::string::npos) << shown;
        // MoneyStr must contain a plain space for these amounts, or replace would throw. Only one
        // is swapped for a no-break space, so the equality below also shows there is no second
        // one, not even between the digits of 1234567.
        plain.replace(plain.find(' '), 1, "\u00A0");
        EXPECT_EQ(shown, plain);
    }
}

} // namespace
} // namespace game

namespace {

using engine::GameObject;
using game::DashboardButtons;
using game::Prefs;
using game::RepairAndGas;
using game::RvTools;

constexpr const char* kRepairShop = "Map/Cities/Vancouver/VancouverRepair/RepairShop";
constexpr const char* kFuelPump = "Map/Cities/Vancouver/VancouverRepair/FuelPump";
constexpr const char* kDamageRing = "UI/DashBoard/RPM/TruckDamage/Radial";
constexpr const char* kFuelGauge = "UI/DashBoard/Fuel/Radial";

/// Vancouver's repair shop and fuel pump on the real game scene, the truck driven in.
class StationGame : public testing_support::MainSceneTest {
public:
    // Returns false when something needed is absent, so callers wrap it in ASSERT_TRUE and stop
    // before the helpers dereference a null result.
    bool Load()
    {
        Prefs::Money = 5000.0f;
        Prefs::MoneySpent = 100.0f;
        if (!LoadScene() || !testing_support::StartTheDrive(*scene)) return false;
        truck = init->truck.get();
        EXPECT_NE(truck, nullptr);
        for (const char* path : { kRepairShop, kFuelPump })
            EXPECT_NE(Find(path), nullptr) << path;
        // The EXPECT checks above only record a failure, so the same conditions are tested again
        // to leave early.
        if (!truck || !Find(kRepairShop) || !Find(kFuelPump)) return false;
        // Standing at a pump with the engine off: nothing burns while the dialog is read.
        auto* controller = truck->Get<engine::TruckController>();
        // The call toggles the engine, so without this check it would start one that is off.
        if (controller->engineRunning) controller->KillOrStartEngine();
        Run(0.5f);
        return true;
    }
    // Dereferences without a check and relies on Load having found the station objects.
    RepairAndGas& Station(const char* path) const { return *Find(path)->Get<RepairAndGas>(); }
    /// Puts the truck, stopped, at `path`'s volume (or 60 m to its side) and lets the triggers see it.
    void DriveTo(const char* path, bool inside = true)
    {
        const engine::Transform& volume = Find(path)->transform();
        glm::vec3 at = volume.position();
        // Keeps the truck's own height, because the volume's origin need not lie at road level.
        at.y = truck->transform().position().y;
        if (!inside) at += volume.right() * 60.0f;
        auto* body = truck->Get<engine::Rigidbody>();
        // Left-over speed would carry the truck away from the chosen spot during the run below.
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        truck->transform().SetPositionAndRotation(at, volume.rotation());
        Run(0.3f);
    }
    void SetLevel(const char* gauge, float level)
    {
        Find(gauge)->Get<engine::Image>()->SetFillAmount(level);
        // The level lives in both the gauge image and the saved value, and the two are kept equal
        // here. The path is compared as a string because comparing the pointers would not compare
        // the text.
        if (std::string(gauge) == kDamageRing)
            Prefs::TruckDamage = level;
        else
            Prefs::Fuel = level;
    }
    float Level(const char* gauge) const { return Find(gauge)->Get<engine::Image>()->fillAmount(); }
    std::string TextAt(const std::string& path) const { return Find(path)->Get<engine::Text>()->text; }
    engine::Button& ButtonAt(const std::string& path) const { return *Find(path)->Get<engine::Button>(); }

    // Not owned; null until Load has run.
    GameObject* truck = nullptr;
};

TEST_F(StationGame, DrivingInOffersAFullRepairOrTankPricedAsItIsCharged)
{
    struct Case {
        const char* station;
        float factor, level;
        float cost;
        std::string dialog;
    };
    const std::string offer = " \r\n\r\n Alternatively you can watch an ad video for <color=#008000ff>free</color> ";
    // The costs follow the price table: 500 x 2 x 0.75 = 750 for the repair, and 800 x 1.5 x 0.5 =
    // 600 for 400 L. The full truck is still offered a repair, at zero.
    const Case cases[] = {
        // station     factor  level  cost  dialog text
        { kRepairShop, 2.0f, 0.25f, 750.0f,
            "Do you want to repair truck? It will cost " + game::ServiceMoney(750.0f) + offer + "repair" },
        { kFuelPump, 1.5f, 0.5f, 600.0f,
            "Do you want to refill your truck?\n\n Fuel Needed : 400 L\nTotal Cost : " + game::ServiceMoney(600.0f)
                + offer + "fuel" },
        { kRepairShop, 1.0f, 1.0f, 0.0f,
            "Do you want to repair truck? It will cost " + game::ServiceMoney(0.0f) + offer + "repair" },
        { kFuelPump, 1.0f, 0.33f, 535.0f,
            "Do you want to refill your truck?\n\n Fuel Needed : 535 L\nTotal Cost : " + game::ServiceMoney(535.0f)
                + offer + "fuel" },
    };
    ASSERT_TRUE(Load());
    for (const Case& c : cases) {
        const bool repair = std::string(c.station) == kRepairShop;
        const char* gauge = repair ? kDamageRing : kFuelGauge;
        Station(c.station).price = c.factor;
        SetLevel(gauge, c.level);
        // The cases share one balance, so each is measured from what the previous one left: 5000,
        // then 4250, 3650, 3650 and at last 3115.
        const float money = Prefs::Money;
        const float spent = Prefs::MoneySpent;

        DriveTo(c.station);
        ASSERT_TRUE(Active("UI/RepairGas")) << c.station;
        EXPECT_TRUE(Station(c.station).hasEntered);
        EXPECT_EQ(TextAt("UI/RepairGas/Bg/Text"), c.dialog);
        EXPECT_EQ(TextAt("UI/RepairGas/Bg/Pay/Text"), "Pay " + game::ServiceMoney(c.cost));
        EXPECT_EQ(TextAt("UI/RepairGas/Bg/Watch/Text"), "Watch Video");

        ButtonAt("UI/RepairGas/Bg/Pay").onClick.Invoke();
        EXPECT_FALSE(Active("UI/RepairGas"));
        EXPECT_FLOAT_EQ(Prefs::Money, money - c.cost) << c.station << " charged other than it showed";
        EXPECT_FLOAT_EQ(Prefs::MoneySpent, spent + c.cost);
        EXPECT_FLOAT_EQ(Level(gauge), 1.0f);
        // The saved value has to be filled as well as the gauge, or the two would disagree.
        EXPECT_FLOAT_EQ(repair ? Prefs::TruckDamage.Get() : Prefs::Fuel.Get(), 1.0f);
        const std::string notice = repair ? "UI/DashBoard/RPM/TruckDamage/Message" : "UI/DashBoard/Fuel/Message";
        EXPECT_TRUE(Active(notice));
        EXPECT_EQ(TextAt(notice + "/Image/Text"), repair ? "Truck\r\nRepaired!" : "Truck\r\nRefilled!");
        // Runs slightly past the notice time, so the check does not fall on the very frame in
        // which the notice is hidden.
        Run(RepairAndGas::kNoticeSeconds + 0.1f);
        EXPECT_FALSE(Active(notice));

        // Leaving resets hasEntered, and the next case needs a fresh entry to get its own dialog.
        DriveTo(c.station, false);
        EXPECT_FALSE(Station(c.station).hasEntered);
    }
}

TEST_F(StationGame, WithoutTheMoneyPayDoesNothingAndTheDialogStays)
{
    ASSERT_TRUE(Load());
    Station(kRepairShop).price = 2.0f;
    SetLevel(kDamageRing, 0.25f);
    // The repair costs 500 x 2 x 0.75 = 750, so the driver is one short.
    Prefs::Money = 749.0f;
    DriveTo(kRepairShop);
    ButtonAt("UI/RepairGas/Bg/Pay").onClick.Invoke();
    EXPECT_TRUE(Active("UI/RepairGas"));
    EXPECT_FLOAT_EQ(Prefs::Money, 749.0f);
    EXPECT_FLOAT_EQ(Prefs::MoneySpent, 100.0f);
    EXPECT_FLOAT_EQ(Level(kDamageRing), 0.25f);

    // Just enough pays.
    Prefs::Money = 750.0f;
    // The dialog stayed open, so the same button works without driving in again, and the balance
    // is judged at the click. Exactly 750 is enough and leaves zero.
    ButtonAt("UI/RepairGas/Bg/Pay").onClick.Invoke();
    EXPECT_FLOAT_EQ(Prefs::Money, 0.0f);
    EXPECT_FLOAT_EQ(Level(kDamageRing), 1.0f);
}

TEST_F(StationGame, WithoutAnAdCoordinatorTheVideoGivesNothingAway)
{
    ASSERT_TRUE(Load());
    SetLevel(kFuelGauge, 0.5f);
    DriveTo(kFuelPump);
    engine::Button& watch = ButtonAt("UI/RepairGas/Bg/Watch");
    EXPECT_FALSE(watch.interactable()) << "a video button that cannot show a video";
    // The click event is raised although the button is disabled; even then the dialog, the tank
    // and the money must stay as they are.
    watch.onClick.Invoke();
    Run(0.5f);
    EXPECT_TRUE(Active("UI/RepairGas"));
    EXPECT_FLOAT_EQ(Level(kFuelGauge), 0.5f);
    EXPECT_FLOAT_EQ(Prefs::Money, 5000.0f);

    // A completed video, once something can show one, fills up free.
    ASSERT_NE(RepairAndGas::Instansh.get(), nullptr);
    // The reward goes through the static instance, not through the pump the truck stands at. One
    // instance serves both the tank and, further down, the damage.
    RepairAndGas::Instansh->TruckGais();
    EXPECT_FLOAT_EQ(Level(kFuelGauge), 1.0f);
    EXPECT_FLOAT_EQ(Prefs::Fuel, 1.0f);
    EXPECT_FLOAT_EQ(Prefs::Money, 5000.0f);
    EXPECT_FLOAT_EQ(Prefs::MoneySpent, 100.0f);
    SetLevel(kDamageRing, 0.5f);
    // False means nothing was paid or watched, so the damage level must stay at 0.5.
    RepairAndGas::Instansh->Repair(false);
    EXPECT_FLOAT_EQ(Level(kDamageRing), 0.5f) << "a repair without payment or video";
    RepairAndGas::Instansh->TruckRepir();
    EXPECT_FLOAT_EQ(Level(kDamageRing), 1.0f);
    EXPECT_FLOAT_EQ(Prefs::Money, 5000.0f);
}

TEST_F(StationGame, OnlyTheTruckLeavingClosesTheDialog)
{
    ASSERT_TRUE(Load());
    DriveTo(kFuelPump);
    ASSERT_TRUE(Active("UI/RepairGas"));
    GameObject* car = scene->CreateObject("PassingCar");
    auto* box = car->Add<engine::BoxCollider>();
    // Called directly with a collider that has no truck behind it, so only the handler's own check
    // keeps the dialog open.
    Station(kFuelPump).OnTriggerExit(*box);
    EXPECT_TRUE(Active("UI/RepairGas"));
    DriveTo(kFuelPump, false);
    EXPECT_FALSE(Active("UI/RepairGas"));
    // Back in: the dialog again.
    DriveTo(kFuelPump);
    EXPECT_TRUE(Active("UI/RepairGas"));
}

TEST_F(StationGame, ARepairAtTheShopLetsAWreckedTruckStartAgain)
{
    ASSERT_TRUE(Load());
    DashboardButtons* buttons = DashboardButtons::Of(*scene);
    ASSERT_NE(buttons, nullptr);
    // At level zero the whole share is missing, which is why the cost below is simply 500 x price.
    SetLevel(kDamageRing, 0.0f);
    truck->Get<game::TruckDamage>()->Wreck();
    ASSERT_TRUE(Active("UI/DashBoard/RPM/TruckDamage/Wreck"));
    DriveTo(kRepairShop);
    const float cost = std::trunc(500.0f * Station(kRepairShop).price);
    ButtonAt("UI/RepairGas/Bg/Pay").onClick.Invoke();
    EXPECT_FLOAT_EQ(Prefs::Money, 5000.0f - cost);
    EXPECT_FALSE(Active("UI/DashBoard/RPM/TruckDamage/Wreck"));
    EXPECT_FALSE(buttons->isWreckOrFuelOut);
    // Load switched the engine off, so this press asks for a start. The repair must have lifted
    // the wreck state first, and the run gives the start time to complete.
    buttons->OnClick("StartStop");
    Run(2.5f);
    EXPECT_TRUE(truck->Get<engine::TruckController>()->engineRunning);
}

} // namespace
