// The dashboard's readouts: the label tables on their own, and the rest in the real game scene
// "Main" headless, the way the player meets them: the truck's speed, revolutions and gear read
// off the cluster, fuel burnt from the gauge while driving, the low-fuel and empty-tank
// warnings, and the cab view's labels and needles.

#include <cmath>
#include <string>
#include <vector>

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "driving/DashboardButtons.h"
#include "driving/Init.h"
#include "driving/Vdx_DashboardInputs.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/sky/Sky.h"
#include "platform/store/Stores.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/FuelConsumption.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/DrivingFrame.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"

namespace {

using engine::GameObject;
using game::Prefs;
using game::Vdx_DashboardInputs;

constexpr float kStep = testing_support::MainSceneTest::kStep;

TEST(Vdx_DashboardInputs, GearLabelsFollowTheTableAndTheTopGearsReadAsTheTopLabel)
{
    struct Case {
        int gearIndex;
        const char* label;
    };
    const Case cases[] = {
        // index, label
        { 0, "D2" },
        { 1, "D5" },
        { 2, "D6" },
        { 3, "D8" },
        { 4, "D10" },
        { 5, "D11" },
        { 6, "D12" },
        { 7, "D12" }, // a twelve-speed box has gears past the table
        { 11, "D12" },
        { -1, "D2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vdx_DashboardInputs::GearText(c.gearIndex), c.label) << "gear index " << c.gearIndex;
}

TEST(Vdx_DashboardInputs, TheClockReadsHoursAndMinutes)
{
    struct Case {
        float hour;
        const char* shown;
    };
    const Case cases[] = {
        // hour of the day, clock
        { 14.5f, "14:30" },
        { 7.05f, "7:03" },
        { 0.0f, "0:00" },
        { 23.99f, "23:59" },
        { 12.0f, "12:00" },
        { 9.999f, "9:59" }, // never "9:60"
        { 0.01f, "0:01" },
        { 18.25f, "18:15" },
        { NAN, "0:00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vdx_DashboardInputs::ClockText(c.hour), c.shown) << "hour " << c.hour;
}

/// The trucks' fuel figures as the gauge burns them: flat out at 85 km/h (the highway's pace,
/// the engine near 1900 rpm), about 12 readouts a second at 60 frames a second.
float HighwayRangeKm(const std::string& truck)
{
    GameObject* document = engine::Templates::Load("Truck/" + truck);
    auto* controller = document ? document->Get<engine::TruckController>() : nullptr;
    if (!controller) return NAN;
    engine::FuelConsumption::Parameters fuel { controller->fuelConsumptionSpeed,
        controller->fuelConsumptionAtCostantSpeed, controller->secondsToCover100Km };
    const float speed = 85.0f, readoutsPerSecond = 12.0f;
    float perReadout
        = 4.0f * engine::FuelConsumption::Current(engine::FuelConsumption::Instant(fuel, speed, 1900.0f, 1.0f), speed);
    float secondsOnATank = 1.0f / (perReadout * readoutsPerSecond);
    return secondsOnATank * speed / 3600.0f;
}

TEST(Vdx_DashboardInputs, AFullTankLastsTwoToThreeLongTripsAndTheBiggerTrucksBurnMore)
{
    // The longest trips are about 8 km of road (700 KM on the job board) with the yards' streets.
    const char* byPower[] = { "Renault", "Daf", "Iveco", "Volvo", "Ford", "Mercedes", "Scania" };
    float previous = INFINITY;
    for (const char* truck : byPower) {
        float range = HighwayRangeKm(truck);
        EXPECT_GT(range, 15.0f) << truck << ": km on a tank";
        EXPECT_LT(range, 30.0f) << truck << ": km on a tank";
        EXPECT_LT(range, previous) << truck << " goes further than the weaker truck before it";
        previous = range;
    }
}

/// The Main scene with saved state of the test's own, the dashboard's readouts at hand.
class DashboardReadouts : public testing_support::MainSceneTest {
protected:
    void SetUp() override
    {
        MainSceneTest::SetUp();
        Prefs::FirstRun = false; // no tutorial over the dashboard
    }

    bool Load()
    {
        if (!LoadScene()) return false;
        board = Find("UI/DashBoard") ? Find("UI/DashBoard")->Get<Vdx_DashboardInputs>() : nullptr;
        truck = init->truck ? init->truck->Get<engine::TruckController>() : nullptr;
        EXPECT_NE(board, nullptr) << "no readouts on UI/DashBoard";
        EXPECT_NE(truck, nullptr) << "no truck";
        return board && truck;
    }
    /// Loaded and started as the player starts a drive (the start shot's button), the engine
    /// running and the driving camera on.
    bool LoadRunning()
    {
        if (!Load()) return false;
        EXPECT_TRUE(testing_support::StartTheDrive(*scene, kStep));
        if (!truck->engineRunning && !truck->engineStarting) truck->KillOrStartEngine();
        Run(2.2f);
        EXPECT_TRUE(truck->engineRunning);
        return truck->engineRunning;
    }

    /// Frames until the next slow update (clock and fuel) has run.
    void UntilSlowUpdate(SDL_Keycode held = SDLK_UNKNOWN)
    {
        for (int frames = 0; frames < 1000; ++frames) {
            int before = board->x;
            Frame(held);
            if (board->x < before) return;
        }
        ADD_FAILURE() << "no slow update in 20 s";
    }

    std::string TextOf(const std::string& path) const
    {
        GameObject* object = Find(path);
        auto* text = object ? object->Get<engine::Text>() : nullptr;
        return text ? text->text : "<no text at " + path + ">";
    }
    engine::Image& Gauge() const { return *Find("UI/DashBoard/Fuel/Radial")->Get<engine::Image>(); }
    float NeedleZ(const std::string& path) const
    {
        float z = Find(path)->transform().eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    /// Screen direction from an object's pivot to a point of its rectangle (fractions).
    glm::vec2 Direction(GameObject& from, glm::vec2 fraction) const
    {
        auto* rect = from.Get<engine::UiRect>();
        engine::Rect area = rect->rect();
        glm::vec4 local(area.x + area.width * fraction.x, area.y + area.height * fraction.y, 0.0f, 1.0f);
        glm::vec3 point(from.transform().localToWorld() * local);
        return glm::normalize(glm::vec2(point - from.transform().position()));
    }

    Vdx_DashboardInputs* board = nullptr;
    engine::TruckController* truck = nullptr;
};

TEST_F(DashboardReadouts, SpeedAndGearReadTheTruck)
{
    ASSERT_TRUE(Load());
    Run(0.2f);
    struct Case {
        float kmh;
        int gear;
        int direction;
        bool changing;
        const char* speed;
        const char* gearShown;
    };
    const Case cases[] = {
        // km/h, gear index, direction, shifting, speed shown, gear shown
        { 0.0f, 0, 1, false, "0", "D2" },
        { 88.7f, 3, 1, false, "88", "D8" },
        { 199.9f, 6, 1, false, "199", "D12" },
        { 200.0f, 9, 1, false, "200", "D12" }, // past the prepared texts
        { 251.3f, 11, 1, false, "251", "D12" },
        { 6.0f, 0, -1, false, "6", "R" },
        { 40.0f, 4, 1, true, "40", "N" },
        { 12.0f, 0, -1, true, "12", "N" },
    };
    for (const Case& c : cases) {
        truck->speed = c.kmh;
        truck->currentGear = c.gear;
        truck->direction = c.direction;
        truck->changingGear = c.changing;
        board->GetValues();
        EXPECT_EQ(TextOf("UI/DashBoard/RPM/KMH Label"), c.speed) << c.kmh << " km/h";
        EXPECT_EQ(TextOf("UI/DashBoard/RPM/Gear Label"), c.gearShown) << "gear " << c.gear;
    }
    EXPECT_EQ(TextOf("UI/DashBoard/RPM/SpeedType"), "KM/H");
}

TEST_F(DashboardReadouts, InMilesTheSpeedReadsMph)
{
    engine::VehicleSettings::Get().speedUnit = engine::SpeedUnit::Mph;
    ASSERT_TRUE(Load());
    Run(0.2f);
    EXPECT_FALSE(board->isKmh);
    EXPECT_EQ(TextOf("UI/DashBoard/RPM/SpeedType"), "MPH");
    EXPECT_EQ(TextOf("UI/DashBoard/InCam/KMH/Unit"), "MPH");
    const std::pair<float, const char*> cases[]
        = { { 100.0f, "62" }, { 50.0f, "31" }, { 400.0f, "248" }, { 0.5f, "0" } };
    for (auto [kmh, shown] : cases) {
        truck->speed = kmh;
        board->GetValues();
        EXPECT_EQ(TextOf("UI/DashBoard/RPM/KMH Label"), shown) << kmh << " km/h";
    }
}

TEST_F(DashboardReadouts, TheRevNeedlePointsAtTheNumberOnTheDial)
{
    ASSERT_TRUE(Load());
    Run(0.2f);
    GameObject& needle = *Find("UI/DashBoard/RPM/RpmNeedle");
    EXPECT_EQ(board->RPMNeedle.get(), &needle);
    struct Case {
        float rpm;
        float z; ///< degrees, counter-clockwise from up
        const char* number; ///< the dial's label it points at, hundreds of rpm
    };
    const Case cases[] = {
        // rpm, needle angle, dial label
        { 0.0f, 100.0f, "0" },
        { 500.0f, 60.0f, "5" },
        { 1250.0f, 0.0f, nullptr },
        { 2000.0f, -60.0f, "20" },
        { 2500.0f, -100.0f, "25" },
    };
    GameObject& dial = *Find("UI/DashBoard/RPM/Dial");
    for (const Case& c : cases) {
        truck->engineRPM = c.rpm;
        board->GetValues();
        EXPECT_NEAR(NeedleZ("UI/DashBoard/RPM/RpmNeedle"), c.z, 0.01f) << c.rpm << " rpm";
        EXPECT_NEAR(board->RPMNeedleRotation, c.rpm / 70.0f, 1e-3f) << "the cab's rev counter's scale";
        glm::vec2 tip = Direction(needle, { 0.5f, 1.0f });
        glm::vec2 expected(std::cos(glm::radians(90.0f + c.z)), std::sin(glm::radians(90.0f + c.z)));
        EXPECT_GT(glm::dot(tip, expected), 0.9999f) << c.rpm << " rpm: the needle turns counter-clockwise";
        if (!c.number) continue;
        // The dial's hub is the needle's pivot; the label lies where the needle points.
        GameObject* label = Find(std::string("UI/DashBoard/RPM/Scale/") + c.number);
        ASSERT_NE(label, nullptr) << c.number;
        glm::vec2 toLabel = glm::normalize(glm::vec2(label->transform().position() - dial.transform().position()));
        EXPECT_GT(glm::dot(toLabel, tip), std::cos(glm::radians(3.0f))) << "label " << c.number;
    }
    EXPECT_LT(glm::distance(needle.transform().position(), dial.transform().position()), 0.01f)
        << "the needle turns about the dial's centre";
}

TEST_F(DashboardReadouts, TheCabViewGetsSpeedGearAndItsOwnNeedles)
{
    Prefs::Camera = 0; // the cab view
    ASSERT_TRUE(LoadRunning());
    ASSERT_TRUE(board->isInside);
    GameObject* cabRpm = truck->gameObject().Find("Chassis/Head/Interior/Canvas/RpmNeedle");
    GameObject* cabKmh = truck->gameObject().Find("Chassis/Head/Interior/Canvas/KmhNeedle");
    ASSERT_TRUE(cabRpm && cabKmh);
    EXPECT_EQ(board->RPMNeedle.get(), cabRpm);
    EXPECT_EQ(board->KmhNeedle.get(), cabKmh);
    EXPECT_TRUE(Active("UI/DashBoard/InCam"));
    EXPECT_FALSE(Active("UI/DashBoard/RPM/KMH Label"));

    truck->speed = 85.0f;
    truck->engineRPM = 1400.0f;
    truck->currentGear = 3;
    truck->changingGear = false;
    truck->direction = 1;
    board->GetValues();
    EXPECT_EQ(TextOf("UI/DashBoard/InCam/KMH"), "85");
    EXPECT_EQ(TextOf("UI/DashBoard/InCam/Gear"), "D8");
    // The cab's dials are marked at 70 rpm and 1/1.6 km/h a degree.
    EXPECT_NEAR(NeedleZ("Truck/Renault/Chassis/Head/Interior/Canvas/RpmNeedle"), 100.0f - 20.0f, 0.05f);
    EXPECT_NEAR(NeedleZ("Truck/Renault/Chassis/Head/Interior/Canvas/KmhNeedle"), 136.0f - 136.0f, 0.05f);
    // The dashboard's own dial, still on screen, keeps reading.
    EXPECT_NEAR(NeedleZ("UI/DashBoard/RPM/RpmNeedle"), 100.0f - 1400.0f / 12.5f, 0.01f);

    board->SetInside(false);
    truck->speed = 33.0f;
    board->GetValues();
    EXPECT_EQ(TextOf("UI/DashBoard/RPM/KMH Label"), "33");
    EXPECT_EQ(TextOf("UI/DashBoard/InCam/KMH"), "85") << "the cab's label is left as it was";
}

TEST_F(DashboardReadouts, OutsideTheCabItsLabelsAreHidden)
{
    ASSERT_TRUE(LoadRunning());
    EXPECT_FALSE(board->isInside);
    EXPECT_FALSE(Active("UI/DashBoard/InCam"));
    EXPECT_TRUE(Find("UI/DashBoard/RPM/KMH Label")->activeSelf());
}

TEST_F(DashboardReadouts, ReadoutsComeEveryFewFramesAndClockAndFuelEverySeventieth)
{
    ASSERT_TRUE(LoadRunning());
    UntilSlowUpdate();
    board->sky->dayLengthMinutes = 0.0f; // the clock stands still
    board->sky->cycle.SetHour(14.5);
    const std::string clockBefore = TextOf("UI/DashBoard/RPM/Clock/Hour");
    int readouts = 0;
    for (int frame = 0; frame < 60; ++frame) {
        int before = board->x;
        FrameOf(1.0f / 60.0f);
        readouts += board->x != before ? 1 : 0;
    }
    // 0.07 s apart by the game's clock: every fifth frame at 60 frames a second.
    EXPECT_GE(readouts, 11);
    EXPECT_LE(readouts, 15);
    EXPECT_EQ(TextOf("UI/DashBoard/RPM/Clock/Hour"), clockBefore) << "the clock waits for the slow update";

    // Readouts (ticks of x) from here to the next slow update, then from that to the one after.
    auto ticksToSlowUpdate = [&] {
        int ticks = 0;
        for (int frame = 0; frame < 2000; ++frame) {
            int before = board->x;
            Frame();
            if (board->x == before) continue;
            ++ticks;
            if (board->x == 1) break;
        }
        return ticks;
    };
    EXPECT_LT(ticksToSlowUpdate(), 70);
    EXPECT_EQ(TextOf("UI/DashBoard/RPM/Clock/Hour"), "14:30");
    EXPECT_EQ(ticksToSlowUpdate(), 70);

    // A paused game (time scale 0) reads nothing out.
    engine::Time::SetScale(0.0f);
    int paused = board->x;
    Run(1.0f);
    EXPECT_EQ(board->x, paused);
}

TEST_F(DashboardReadouts, ADashboardHiddenAndShownAgainReadsOutAgain)
{
    ASSERT_TRUE(LoadRunning());
    Find("UI/DashBoard")->SetActive(false);
    const int hidden = board->x;
    Run(0.5f);
    EXPECT_EQ(board->x, hidden) << "nothing reads out while hidden";
    Find("UI/DashBoard")->SetActive(true);
    int readouts = 0;
    for (int frame = 0; frame < 50; ++frame) {
        int before = board->x;
        Frame();
        readouts += board->x != before ? 1 : 0;
    }
    EXPECT_GE(readouts, 11) << "a second after it is shown again";
}

TEST_F(DashboardReadouts, AStandingTruckWithItsEngineRunningBurnsNothing)
{
    ASSERT_TRUE(LoadRunning());
    Run(15.0f);
    EXPECT_LT(truck->speed, 1.0f);
    EXPECT_FLOAT_EQ(Gauge().fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(board->totalConsumption, 0.0f);
}

TEST_F(DashboardReadouts, AMinuteAtFullThrottleBurnsWhatTheTrucksFiguresSay)
{
    ASSERT_TRUE(LoadRunning());
    UntilSlowUpdate();
    ASSERT_FLOAT_EQ(Gauge().fillAmount(), 1.0f);
    engine::FuelConsumption::Parameters figures { truck->fuelConsumptionSpeed, truck->fuelConsumptionAtCostantSpeed,
        truck->secondsToCover100Km };
    double expected = 0.0;
    float metres = 0.0f;
    for (int frame = 0; frame < static_cast<int>(60.0f / kStep); ++frame) {
        int before = board->x;
        Frame(SDLK_w);
        metres += truck->speed / 3.6f * kStep;
        if (board->x == before) continue;
        // A readout ran this frame, after the truck's step: it took the truck's figures as they are now.
        float instant = engine::FuelConsumption::Instant(figures, truck->speed, truck->engineRPM, truck->throttleInput);
        expected += 4.0 * engine::FuelConsumption::Current(instant, truck->speed);
    }
    const double burnt = 1.0 - Gauge().fillAmount() + board->totalConsumption;
    EXPECT_NEAR(burnt, expected, 1e-4 + expected * 1e-3);
    EXPECT_GT(metres, 400.0f) << "it drove";
    // A player's yardstick: a minute of town driving flat out is a few percent of the tank.
    EXPECT_GT(burnt, 0.01);
    EXPECT_LT(burnt, 0.08);
    EXPECT_LT(Gauge().fillAmount(), 1.0f) << "the gauge moved during the minute";
}

TEST_F(DashboardReadouts, LowFuelWarnsOnceForTenSecondsUntilTheTankIsFilled)
{
    Prefs::Fuel = 0.31f;
    ASSERT_TRUE(LoadRunning());
    UntilSlowUpdate();
    EXPECT_FLOAT_EQ(Gauge().fillAmount(), 0.31f);
    EXPECT_FALSE(Active("UI/DashBoard/Fuel/Message")) << "not below 0.3 yet";
    Gauge().SetFillAmount(0.29f);
    UntilSlowUpdate();
    ASSERT_TRUE(Active("UI/DashBoard/Fuel/Message"));
    EXPECT_EQ(TextOf("UI/DashBoard/Fuel/Message/Image/Text"), "Low fuel!");
    EXPECT_TRUE(board->messageShown);
    Run(9.8f);
    EXPECT_TRUE(Active("UI/DashBoard/Fuel/Message")) << "still up just before 10 s";
    Run(0.3f);
    EXPECT_FALSE(Active("UI/DashBoard/Fuel/Message")) << "gone after 10 s";
    UntilSlowUpdate();
    UntilSlowUpdate();
    EXPECT_FALSE(Active("UI/DashBoard/Fuel/Message")) << "once";
    EXPECT_TRUE(truck->engineRunning) << "low is not empty";

    // Filled up, the next low tank warns again.
    Gauge().SetFillAmount(1.0f);
    UntilSlowUpdate();
    EXPECT_FALSE(board->messageShown);
    Gauge().SetFillAmount(0.2f);
    UntilSlowUpdate();
    EXPECT_TRUE(Active("UI/DashBoard/Fuel/Message"));
}

TEST_F(DashboardReadouts, AnEmptyTankStopsTheEngineAndOffersRoadAssistance)
{
    Prefs::Fuel = 0.02f;
    ASSERT_TRUE(LoadRunning());
    UntilSlowUpdate();
    EXPECT_TRUE(truck->engineRunning) << "0.02 is not empty yet";
    EXPECT_FALSE(Active("UI/DashBoard/Fuel/FuelRunOut"));
    Gauge().SetFillAmount(0.009f);
    UntilSlowUpdate(SDLK_w);
    EXPECT_FALSE(truck->engineRunning);
    EXPECT_TRUE(board->isFuelRunOut);
    EXPECT_FALSE(Active("UI/DashBoard/Fuel/Message")) << "the low-fuel warning gives way";
    EXPECT_TRUE(Active("UI/DashBoard/Fuel/FuelRunOut"));
    auto* buttons = Find("UI/DashBoard")->Get<game::DashboardButtons>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->isWreckOrFuelOut) << "the start/stop button cannot start it";

    // The assistance button opens the road-assistance dialog.
    auto* assistance = Find("UI/DashBoard/Fuel/FuelRunOut")->Get<engine::Button>();
    ASSERT_NE(assistance, nullptr);
    ASSERT_EQ(assistance->onClick.bindings.list.size(), 1u);
    EXPECT_EQ(assistance->onClick.bindings.list[0].target.get(), buttons);
    EXPECT_EQ(
        assistance->onClick.bindings.list[0].Describe(), "DashboardButtons.OnClick(\"FuelRunOut\") on '/UI/DashBoard'");

    // Started some other way (the keyboard's I), it dies again as soon as it runs.
    truck->KillOrStartEngine();
    Run(2.5f);
    EXPECT_FALSE(truck->engineRunning);

    // Tapped, it opens the road-assistance dialog; the free refill (after an ad) fills the tank
    // and starts the engine, which keeps running; the next empty tank stops it again.
    assistance->onClick.Invoke();
    Run(0.1f);
    EXPECT_TRUE(Active("UI/RepairGas"));
    buttons->GasService(true, 0);
    Run(2.5f);
    EXPECT_FLOAT_EQ(Gauge().fillAmount(), 1.0f);
    EXPECT_FALSE(Active("UI/DashBoard/Fuel/FuelRunOut"));
    EXPECT_TRUE(truck->engineRunning);
    UntilSlowUpdate();
    EXPECT_FALSE(board->isFuelRunOut);
    EXPECT_TRUE(truck->engineRunning);
    Gauge().SetFillAmount(0.0f);
    UntilSlowUpdate();
    EXPECT_FALSE(truck->engineRunning);
    EXPECT_TRUE(board->isFuelRunOut);
    EXPECT_TRUE(Active("UI/DashBoard/Fuel/FuelRunOut"));
}

TEST_F(DashboardReadouts, TheSameTruckKeepsItsLiveFuelAndAnotherShowsItsOwn)
{
    Prefs::Fuel = 0.8f;
    ASSERT_TRUE(Load());
    Run(0.2f);
    EXPECT_FLOAT_EQ(Gauge().fillAmount(), 0.8f);
    // Fuel burnt since the last save stays burnt when the readouts re-bind (after coupling, or
    // after a job).
    Gauge().SetFillAmount(0.5f);
    board->SetLabels();
    EXPECT_FLOAT_EQ(Gauge().fillAmount(), 0.5f);

    // The dealership puts the Daf in the Renault's place.
    Prefs::Fuel = 0.5f;
    Prefs::CurrentTruck = "Daf";
    Prefs::Fuel = 0.7f;
    GameObject* parent = truck->gameObject().Parent();
    engine::Scene::Destroy(&truck->gameObject());
    scene->FlushDestroys();
    GameObject* daf = engine::Templates::Load("Truck/Daf");
    ASSERT_NE(daf, nullptr);
    GameObject* copy = scene->Clone(*daf, parent);
    ASSERT_NE(copy, nullptr);
    board->SetLabels();
    EXPECT_EQ(board->currentCarController.get(), copy->Get<engine::TruckController>());
    EXPECT_FLOAT_EQ(Gauge().fillAmount(), 0.7f);
}

TEST_F(DashboardReadouts, AHandedTruckIsAdoptedUnlessItIsACopy)
{
    ASSERT_TRUE(Load());
    board->currentCarController = nullptr;
    truck->gameObject().SetName("Renault(Clone)");
    board->GetVehicle(truck);
    EXPECT_EQ(board->currentCarController.get(), nullptr);
    board->GetVehicle(nullptr);
    EXPECT_EQ(board->currentCarController.get(), nullptr);
    truck->gameObject().SetName("Renault");
    board->GetVehicle(truck);
    EXPECT_EQ(board->currentCarController.get(), truck);
}

TEST_F(DashboardReadouts, ARunawayTruckIsRescuedFreeOfCharge)
{
    ASSERT_TRUE(LoadRunning());
    const glm::vec3 spawn = Find("Areas/SpawnPoints/Vancouver/TruckSpawn")->transform().position();
    engine::GameObject& rig = truck->gameObject();
    rig.transform().SetPosition(spawn + rig.transform().forward() * 40.0f);
    const float money = Prefs::Money;
    truck->speed = 260.0f;
    board->GetValues2();
    EXPECT_LT(glm::distance(rig.transform().position(), spawn), 0.01f) << "no road assistance above 250 km/h";
    EXPECT_FLOAT_EQ(Prefs::Money, money) << "the runaway's rescue was charged";
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_FALSE(Find("UI/RescueMenu")->activeSelf()) << "no dialog for it";
}

TEST_F(DashboardReadouts, ARunawayTruckAsksForRoadAssistanceOnceWhenThereIsNone)
{
    ASSERT_TRUE(LoadRunning());
    engine::Scene::Destroy(Find("UI/RescueMenu"));
    Run(0.1f);
    engine::LogCapture log;
    truck->speed = 260.0f;
    board->GetValues2();
    board->GetValues2();
    EXPECT_EQ(log.Count("dashboard: UI/RescueMenu"), 1u);
    truck->speed = 100.0f;
    board->GetValues2();
    EXPECT_EQ(log.Count("dashboard: UI/RescueMenu"), 1u);
}

TEST_F(DashboardReadouts, WithoutADashboardTheReadoutsSwitchOff)
{
    engine::VehicleSettings::Get().dashboardType = engine::DashboardType::None;
    ASSERT_TRUE(Load());
    Run(0.5f);
    EXPECT_FALSE(Find("UI/DashBoard")->activeSelf());
    EXPECT_FALSE(board->enabled());
    EXPECT_EQ(board->x, 0) << "no readouts";
}

} // namespace
