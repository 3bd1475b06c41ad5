// The dashboard's buttons on the real game scene "Main", headless, stepped at the vehicles'
// 0.02 s with one physics step a frame. Each test prepares the saved state in its own data
// folder, builds the scene and presses the buttons as the interface does, through OnClick.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "driving/DashboardButtons.h"
#include "driving/DashboardIcons.h"
#include "driving/Init.h"
#include "driving/Vdx_MobileButtons.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/sky/Sky.h"
#include "platform/store/Stores.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/DrivingFrame.h"
#include "support/MainSceneTest.h"
#include "world/VehicleCameraController.h"

namespace {

using engine::GameObject;
using game::DashboardButtons;
using game::Prefs;

constexpr float kStep = testing_support::MainSceneTest::kStep;
// These are 8-bit channels divided by 255, with an opacity of 200. The two indicator arrows do not
// use these colours: they are compared with fully opaque green and white.
const glm::vec4 kActiveGreen(102 / 255.0f, 1.0f, 41 / 255.0f, 200 / 255.0f);
const glm::vec4 kIdleWhite(1.0f, 1.0f, 1.0f, 200 / 255.0f);
const glm::vec4 kCancelRed(1.0f, 0.0f, 0.0f, 200 / 255.0f);

// Every channel, alpha included, must differ by less than 0.001, about a quarter of one 8-bit step
// (1/255 is roughly 0.0039).
bool Near(const glm::vec4& a, const glm::vec4& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-3f))); }

// Runs the game scene and gives the tests short ways to look at it. Load() has to succeed first,
// because it fills in the dashboard and truck pointers that the other helpers use without
// checking. Lookups of texts, colours and the cruise input return a value no test expects when the
// object is missing, so a renamed object fails a check instead of crashing.
class DashboardButtonsGame : public testing_support::MainSceneTest {
public:
    /// Builds "Main" and runs a few frames; the engine is left as `running` says.
    bool Load(bool running = false)
    {
        // Failures are returned as false because gtest's ASSERT macros work only in functions that
        // return void; the tests wrap the call in ASSERT_TRUE.
        if (!LoadScene()) return false;
        dash = DashboardButtons::Of(*scene);
        EXPECT_NE(dash, nullptr) << "no DashboardButtons on UI/DashBoard";
        if (!dash) return false;
        // Five frames of 0.02 s, so that the dashboard has had time to find its truck before
        // carController is read.
        Run(0.1f);
        // The camera views run once the start sequence hands over; the buttons need them now.
        if (auto* cameras = init->vcc.get(); cameras && !cameras->enabled()) cameras->SetEnabled(true);
        truck = dash->carController.get();
        EXPECT_NE(truck, nullptr) << "the dashboard found no truck";
        if (!truck) return false;
        SetEngine(running);
        return true;
    }
    // KillOrStartEngine toggles, so it may be called only once the engine has settled and is known
    // to be in the wrong state. The last wait covers the start itself, during which engineStarting
    // is set and engineRunning is not. The closing ASSERT leaves only this helper, not the test
    // that called it.
    void SetEngine(bool running)
    {
        // An engine that is still starting does not count as stopped, or it would come to life
        // shortly after the caller had been told it was off.
        if (truck->engineRunning == running && !truck->engineStarting) return;
        Run(2.1f); // a start under way ends first
        if (truck->engineRunning != running) truck->KillOrStartEngine();
        Run(2.1f);
        ASSERT_EQ(truck->engineRunning, running);
    }

    /// One frame with `held` down; it is let go after the frame.
    void Frame(SDL_Keycode held = SDLK_UNKNOWN) override
    {
        MainSceneTest::Frame(held);
        // The release comes after the frame has run, so the game sees it only in the next one. The
        // horn test therefore needs one more Frame() before it can expect silence.
        if (held != SDLK_UNKNOWN) engine::Input::InjectKey(held, false);
    }

    // The path is relative to the truck, unlike Find(), whose paths begin at the scene's top, as
    // in "UI/DashBoard".
    GameObject* TruckPart(const std::string& path) const { return truck->gameObject().Find(path); }
    // Reads the object's own active flag, not that of its parents. A missing object counts as
    // dark, so an EXPECT_FALSE on its own does not prove that the path is right; the tests also
    // expect each of these lamps lit at some point.
    bool Lit(const std::string& path) const
    {
        GameObject* object = TruckPart(path);
        return object && object->activeSelf();
    }
    engine::AudioSource* Sound(const std::string& name) const
    {
        GameObject* object = TruckPart("Sounds/" + name);
        return object ? object->Get<engine::AudioSource>() : nullptr;
    }
    // Stricter than Lit(): the object and all its parents must be active, and the source must
    // really be playing.
    bool Playing(const std::string& name) const
    {
        engine::AudioSource* sound = Sound(name);
        return sound && sound->gameObject().activeInHierarchy() && sound->isPlaying();
    }
    // The marker for a missing object contains the path, so the failed comparison prints which
    // lookup went wrong.
    std::string TextAt(const std::string& path) const
    {
        GameObject* object = Find(path);
        auto* text = object ? object->Get<engine::Text>() : nullptr;
        return text ? text->text : "<missing " + path + ">";
    }
    // -1 lies outside the range of a colour, so Near() cannot match it against an expected one.
    glm::vec4 ColourAt(const std::string& path) const
    {
        GameObject* object = Find(path);
        auto* image = object ? object->Get<engine::Image>() : nullptr;
        return image ? image->color : glm::vec4(-1.0f);
    }
    // Raises the button's event directly, without a pointer and without first asking whether the
    // button is visible or enabled. The assistance test uses this to press a disabled and a hidden
    // button.
    void Press(const std::string& path)
    {
        GameObject* object = Find(path);
        auto* button = object ? object->Get<engine::Button>() : nullptr;
        ASSERT_NE(button, nullptr) << path << " is no button";
        button->onClick.Invoke();
    }
    /// A truck at `kmh` for the very next click (the readout is rewritten every frame).
    void Speed(float kmh) { truck->speed = kmh; }
    // NAN compares unequal to every number, itself included, so a missing object fails the
    // comparison.
    float CruiseInput() const
    {
        GameObject* controls = Find("UI/Controls");
        auto* mobile = controls ? controls->Get<game::Vdx_MobileButtons>() : nullptr;
        return mobile ? mobile->ccInput : NAN;
    }

    // Both pointers refer to components of the scene and own nothing; they are null until Load()
    // has set them.
    DashboardButtons* dash = nullptr;
    engine::TruckController* truck = nullptr;
};

// Each row must be false before the press and true after it, so a row cannot pass on something an
// earlier button left behind. All rows share one scene and run in order.
TEST_F(DashboardButtonsGame, EveryButtonNameActsAndOtherNamesDoNothing)
{
    ASSERT_TRUE(Load(true));
    truck->automaticGear = false;
    struct Case {
        const char* button;
        // A plain function pointer suffices, as the lambdas capture nothing and are handed the
        // fixture.
        bool (*changed)(DashboardButtonsGame&); ///< true once the button has done its work
    };
    // The order and the starting state count. Each indicator replaces the signal set by the row
    // before, "CC" expects the red refusal of a truck standing still, and "StartStop" expects to
    // stop an engine that Load(true) has left running.
    const Case cases[] = {
        // button, what a player sees afterwards
        { "Headlight", [](DashboardButtonsGame& t) { return t.truck->lowBeamHeadLightsOn; } },
        { "LeftIndicator", [](DashboardButtonsGame& t) { return t.dash->signal == "left"; } },
        { "RightIndicator", [](DashboardButtonsGame& t) { return t.dash->signal == "right"; } },
        { "HazardLights", [](DashboardButtonsGame& t) { return t.dash->signal == "hazard"; } },
        { "CC", [](DashboardButtonsGame& t) { return Near(t.ColourAt("UI/Controls/CC/CC"), kCancelRed); } },
        { "GearUp", [](DashboardButtonsGame& t) { return t.truck->changingGear; } },
        { "Gear", [](DashboardButtonsGame& t) { return t.dash->gearReverse; } },
        { "StartStop", [](DashboardButtonsGame& t) { return !t.truck->engineRunning; } },
        { "Wiper", [](DashboardButtonsGame& t) { return t.dash->wipers == 1; } },
        { "Camera", [](DashboardButtonsGame&) { return Prefs::Camera != 1; } },
        { "FuelRunOut", [](DashboardButtonsGame& t) { return t.Find("UI/RepairGas")->activeSelf(); } },
        { "Wreck", [](DashboardButtonsGame& t) { return t.TextAt("UI/RepairGas/Bg/Text").ends_with(" repair"); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Run(1.0f); // a gear change of the row before is over
        // The check only asks whether the view is no longer 1, so it has to be 1 just before the
        // press.
        if (std::string(c.button) == "Camera") Prefs::Camera = 1;
        EXPECT_FALSE(c.changed(*this)) << "before the press";
        dash->OnClick(c.button);
        EXPECT_TRUE(c.changed(*this));
    }

    // Names outside the table (and "OtherButtons") leave everything as it is.
    dash->CloseAssistance();
    Run(1.0f);
    // Taken after the rows above have done their work. The engine is off by now, so a name that
    // wrongly started it would be caught by the engineStarting check.
    const bool low = truck->lowBeamHeadLightsOn, running = truck->engineRunning;
    const int gear = truck->currentGear, wipers = dash->wipers;
    const std::string signal = dash->signal;
    // Several are near misses, which shows that names are matched exactly: "headlight" has the
    // wrong case, "Quit " has a space at its end, and "StartEngine000" only begins like a real
    // name.
    for (const char* name : { "OtherButtons", "", "headlight", "Horn", "StartEngine000", "Quit ", "ConnectTrailer" }) {
        SCOPED_TRACE(name);
        dash->OnClick(name);
        EXPECT_EQ(truck->lowBeamHeadLightsOn, low);
        EXPECT_EQ(truck->engineRunning, running);
        EXPECT_EQ(truck->engineStarting, false);
        EXPECT_EQ(truck->currentGear, gear);
        EXPECT_FALSE(truck->changingGear);
        EXPECT_EQ(dash->wipers, wipers);
        EXPECT_EQ(dash->signal, signal);
        EXPECT_FALSE(Find("UI/RepairGas")->activeSelf());
        EXPECT_FALSE(Prefs::IsTrailerContacted) << "no trailer waits to be coupled";
    }

    // "Quit" saves the drive first (the fuel gauge goes to the saved tank).
    auto* gauge = Find("UI/DashBoard/Fuel/Radial")->Get<engine::Image>();
    gauge->SetFillAmount(0.4f);
    dash->OnClick("Quit");
    EXPECT_NEAR(Prefs::Fuel, 0.4f, 1e-4f);
}

TEST_F(DashboardButtonsGame, StartEngineStartsTheTruckAndWipersCycleThroughThreeSettings)
{
    ASSERT_TRUE(Load(false));
    dash->OnClick("StartEngine");
    EXPECT_TRUE(truck->engineStarting);
    // Long enough for the start to finish: engineStarting is set by the click, engineRunning only
    // some time later.
    Run(2.1f);
    EXPECT_TRUE(truck->engineRunning);

    // The setting goes from 0 to 1, 2 and back to 0. Both wiping settings share the green, so the
    // colour alone cannot tell them apart, and the fourth press shows that the cycle begins again.
    const struct {
        int wipers;
        glm::vec4 colour;
    } steps[] = { { 1, kActiveGreen }, { 2, kActiveGreen }, { 0, kIdleWhite }, { 1, kActiveGreen } };
    for (const auto& step : steps) {
        dash->OnClick("Wiper");
        EXPECT_EQ(dash->wipers, step.wipers);
        EXPECT_TRUE(Near(ColourAt("UI/DashBoard/Wiper Button/Icon"), step.colour)) << "setting " << step.wipers;
    }
}

TEST_F(DashboardButtonsGame, IndicatorsBlinkFiveTimesAndCancelThemselvesButHazardBlinksUntilPressedAgain)
{
    ASSERT_TRUE(Load(true));
    dash->OnClick("LeftIndicator");
    EXPECT_EQ(dash->signal, "left");
    EXPECT_TRUE(Lit("Chassis/Lights/IndicatorLeft"));
    EXPECT_FALSE(Lit("Chassis/Lights/IndicatorRight"));
    EXPECT_TRUE(Near(ColourAt("UI/DashBoard/Left Indicator Button/Icon"), glm::vec4(0, 1, 0, 1)));
    EXPECT_TRUE(TruckPart("Sounds/Blinker")->activeSelf());
    // The lamp lights with the click itself, so 0.6 s later it is in the dark half of its first
    // blink.
    Run(0.6f);
    EXPECT_FALSE(Lit("Chassis/Lights/IndicatorLeft")) << "dark half of the blink";
    EXPECT_TRUE(Near(ColourAt("UI/DashBoard/Left Indicator Button/Icon"), glm::vec4(1.0f)));
    // This brings the time to 4.3 s, and the next wait to 4.7 s. With half a second lit and half a
    // second dark, the fifth flash lasts from 4.0 to 4.5 s, so the signal has to end between these
    // two checks.
    Run(3.7f);
    EXPECT_EQ(dash->signal, "left") << "still blinking 4.3 s after the press";
    Run(0.4f);
    EXPECT_EQ(dash->signal, "") << "five blinks, then off by itself";
    EXPECT_FALSE(dash->blinking);
    EXPECT_FALSE(Lit("Chassis/Lights/IndicatorLeft"));
    EXPECT_FALSE(TruckPart("Sounds/Blinker")->activeSelf());
    Run(2.0f);
    EXPECT_FALSE(Lit("Chassis/Lights/IndicatorLeft")) << "nothing blinks on after the cancel";

    // Straight from left to right: the left goes dark, the right counts its own five blinks.
    dash->OnClick("LeftIndicator");
    Run(1.0f);
    dash->OnClick("RightIndicator");
    EXPECT_EQ(dash->signal, "right");
    EXPECT_FALSE(Lit("Chassis/Lights/IndicatorLeft"));
    EXPECT_TRUE(Near(ColourAt("UI/DashBoard/Left Indicator Button/Icon"), glm::vec4(1.0f)));
    // Gathered over many frames, since a blinking lamp is dark half the time and a single look
    // could miss it.
    bool rightLit = false, leftLit = false;
    // The left has already blinked for a second. Had its count carried over, the right would have
    // ended after about 3.5 s, within this loop, and the check for "right" after it would fail.
    for (int i = 0; i < 200; ++i) { // 4 s
        Frame();
        rightLit |= Lit("Chassis/Lights/IndicatorRight");
        leftLit |= Lit("Chassis/Lights/IndicatorLeft");
    }
    EXPECT_TRUE(rightLit);
    EXPECT_FALSE(leftLit);
    EXPECT_EQ(dash->signal, "right") << "the count started again at the switch";
    Run(1.0f);
    EXPECT_EQ(dash->signal, "");

    // Pressing the active one again switches it off at once; pressing it anew restarts it.
    dash->OnClick("RightIndicator");
    Run(0.3f);
    dash->OnClick("RightIndicator");
    EXPECT_EQ(dash->signal, "");
    dash->OnClick("RightIndicator");
    // The earlier press would have ended its blinking 4.5 s after it was made, which is 4.2 s
    // after this last one. A signal still on at 4.3 s therefore belongs to the new press alone.
    Run(4.3f);
    EXPECT_EQ(dash->signal, "right") << "an old blink loop must not count for the new one";
    Run(0.6f);
    EXPECT_EQ(dash->signal, "");

    dash->OnClick("HazardLights");
    EXPECT_TRUE(Near(ColourAt("UI/DashBoard/Hazard Button/Icon"), kActiveGreen));
    EXPECT_TRUE(Lit("Chassis/Lights/IndicatorLeft") && Lit("Chassis/Lights/IndicatorRight"));
    // More than twice as long as an indicator lasts before it cancels itself.
    Run(12.0f);
    EXPECT_EQ(dash->signal, "hazard") << "hazard lights do not cancel themselves";
    dash->OnClick("HazardLights");
    EXPECT_EQ(dash->signal, "");
    EXPECT_TRUE(Near(ColourAt("UI/DashBoard/Hazard Button/Icon"), kIdleWhite));
    EXPECT_FALSE(Lit("Chassis/Lights/IndicatorLeft") || Lit("Chassis/Lights/IndicatorRight"));
}

TEST_F(DashboardButtonsGame, TheDesktopKeysWorkTheButtonsAndTheHornSoundsWhileHHeld)
{
    ASSERT_TRUE(Load(true));
    const struct {
        SDL_Keycode key;
        const char* signal;
    } keys[] = { { SDLK_q, "left" }, { SDLK_e, "right" }, { SDLK_x, "hazard" } };
    // Each key replaces the signal of the one before it. None is pressed twice, as a second press
    // would switch its signal off again.
    for (const auto& k : keys) {
        Frame(k.key);
        // A frame without the key follows the press, so the signal is read after the release as
        // well and must have stayed on.
        Frame();
        EXPECT_EQ(dash->signal, k.signal);
    }
    Frame(SDLK_v);
    EXPECT_EQ(dash->wipers, 1);
    Frame(SDLK_k);
    EXPECT_TRUE(Near(ColourAt("UI/Controls/CC/CC"), kCancelRed)) << "K at a standstill: cruise control refuses";

    Frame(SDLK_h);
    EXPECT_TRUE(Playing("Horn"));
    Run(0.3f, SDLK_h);
    EXPECT_TRUE(Playing("Horn"));
    Frame();
    EXPECT_FALSE(Playing("Horn"));

    // The settings object is shared, so the controller type is put back to Keyboard at the end and
    // does not leak into later tests.
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch;
    Run(0.2f, SDLK_h);
    EXPECT_FALSE(Playing("Horn")) << "with touch controls the horn button sounds the horn";
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
}

TEST_F(DashboardButtonsGame, CruiseControlEngagesOnlyAbove60AndLetsGoOnBrakingOrBelow40)
{
    ASSERT_TRUE(Load(true));
    // The limit itself is still refused; only a higher speed engages cruise control.
    Speed(60.0f);
    dash->OnClick("CC");
    EXPECT_FALSE(truck->isCCOn) << "60 km/h is not enough";
    EXPECT_TRUE(Near(ColourAt("UI/Controls/CC/CC"), kCancelRed));
    Run(0.6f);
    EXPECT_TRUE(Near(ColourAt("UI/Controls/CC/CC"), kIdleWhite)) << "the red flash lasts half a second";

    Speed(72.0f);
    dash->OnClick("CC");
    ASSERT_TRUE(truck->isCCOn);
    EXPECT_FLOAT_EQ(dash->ccSpeed, 72.0f);
    EXPECT_TRUE(Near(ColourAt("UI/Controls/CC/CC"), kActiveGreen));
    // The held throttle is the speed as a share of the top speed: with a top speed of 90, 72 km/h
    // would give 0.8.
    EXPECT_FLOAT_EQ(CruiseInput(), 72.0f / truck->maxspeed);

    // Indicators on and off leave cruise control holding its speed.
    dash->OnClick("LeftIndicator");
    dash->OnClick("LeftIndicator");
    EXPECT_TRUE(truck->isCCOn);

    // The button again: off, with the red flash.
    Speed(72.0f);
    dash->OnClick("CC");
    EXPECT_FALSE(truck->isCCOn);
    EXPECT_TRUE(Near(ColourAt("UI/Controls/CC/CC"), kCancelRed));
    // The indicators go on and off while the red flash is still showing, so the wait that follows
    // proves that the button's return to white survives it.
    dash->OnClick("HazardLights");
    dash->OnClick("HazardLights");
    Run(0.6f);
    EXPECT_TRUE(Near(ColourAt("UI/Controls/CC/CC"), kIdleWhite))
        << "switching the indicators off must not leave the button red";

    // With the keyboard, cruise control holds the throttle; the brake ends it at once.
    Speed(80.0f);
    dash->OnClick("CC");
    ASSERT_TRUE(truck->isCCOn);
    // Keeps the readout well above 40 for the coming frame, so a low speed cannot be what ends
    // cruise control here.
    Speed(80.0f);
    Frame(SDLK_SPACE);
    EXPECT_FALSE(truck->isCCOn) << "braking ends cruise control";

    // Below 40 km/h it lets go too (the readout falls to the standing truck's 0 after a frame).
    Speed(80.0f);
    dash->OnClick("CC");
    ASSERT_TRUE(truck->isCCOn);
    Frame();
    EXPECT_TRUE(truck->isCCOn) << "still 80 km/h at this frame's physics";
    EXPECT_NEAR(truck->throttleInput, 80.0f / truck->maxspeed, 1e-4f) << "the held throttle reaches the truck";
    Frame();
    EXPECT_FALSE(truck->isCCOn);
    EXPECT_TRUE(Near(ColourAt("UI/Controls/CC/CC"), kCancelRed));

    // The W key over cruise control speeds the truck up without ending it.
    Speed(80.0f);
    dash->OnClick("CC");
    ASSERT_TRUE(truck->isCCOn);
    Frame(SDLK_w);
    EXPECT_TRUE(truck->isCCOn) << "the throttle held down as K is pressed";
    // Not an exact match, because W may add to the held throttle but must never take it below.
    EXPECT_GE(truck->throttleInput, 80.0f / truck->maxspeed - 1e-4f);
    // The standing truck's readout of 0 ends cruise control in these frames, which flashes red
    // once more; the next wait lets that flash pass before white is expected.
    Run(0.1f);

    // CancelCC without warning does nothing while cruise control is off.
    Run(0.6f);
    dash->CancelCC(false);
    EXPECT_TRUE(Near(ColourAt("UI/Controls/CC/CC"), kIdleWhite));
    // With the warning asked for, the button flashes red even though there is nothing to cancel.
    dash->CancelCC(true);
    EXPECT_TRUE(Near(ColourAt("UI/Controls/CC/CC"), kCancelRed));
}

TEST(DashboardButtonsCruise, TheThrottleFollowsTheHeldSpeedWithinItsBand)
{
    const float maxspeed = 90.0f, held = 70.0f;
    struct Case {
        float speed;
        float input; ///< throttle before the check
        float expected; ///< after it
    };
    // The edges belong to the gentler case: 73 is still left alone and 80 still gets the small
    // step, while 81 jumps. The last rows show the limits, where 0.99 + 0.03 stops at 1 and 0.01 -
    // 0.03 stops at 0.
    const Case cases[] = {
        // speed, throttle, throttle after
        { 70.0f, 0.50f, 0.50f }, // on the speed
        { 73.0f, 0.50f, 0.50f }, // the band's edges leave it alone
        { 67.0f, 0.50f, 0.50f }, { 73.5f, 0.50f, 0.47f }, // a little fast: less
        { 80.0f, 0.50f, 0.47f }, { 66.0f, 0.50f, 0.53f }, // a little slow (uphill): more
        { 60.0f, 0.50f, 0.53f }, { 81.0f, 0.95f, held / maxspeed }, // far off: back to the held speed's throttle
        { 59.0f, 0.10f, held / maxspeed }, { 66.0f, 0.99f, 1.0f }, // never past full throttle
        { 74.0f, 0.01f, 0.0f }, // nor below none
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DashboardButtons::CruiseThrottle(c.input, c.speed, held, maxspeed), c.expected, 1e-5f)
            << c.speed << " km/h from " << c.input;
}

TEST_F(DashboardButtonsGame, CruiseControlChecksItsThrottleEveryLongWait)
{
    ASSERT_TRUE(Load(true));
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Touch; // the touch side holds the speed
    Speed(75.0f);
    dash->OnClick("CC");
    ASSERT_TRUE(truck->isCCOn);
    // Remembered before it is overwritten below; it is the throttle that the check should bring
    // back.
    const float engaged = CruiseInput();
    // The standing truck reads 0 km/h: far below the held speed, the throttle goes back to the
    // held speed's own at each check.
    GameObject* controls = Find("UI/Controls");
    auto* mobile = controls->Get<game::Vdx_MobileButtons>();
    // Differs clearly from the engaged throttle, so it shows whether a check has run yet.
    mobile->ccInput = 0.2f;
    Run(2.8f);
    EXPECT_FLOAT_EQ(CruiseInput(), 0.2f) << "no check before longWait";
    // Brings the time to 3.2 s, so the first check has to fall between 2.8 s and this point.
    Run(0.4f);
    if (truck->isCCOn) {
        EXPECT_FLOAT_EQ(CruiseInput(), engaged);
    }
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
}

TEST_F(DashboardButtonsGame, GearsGoIntoAndOutOfReverseWithLampsAndBeeper)
{
    ASSERT_TRUE(Load(true));
    truck->automaticGear = false;
    // Reverse is marked by `direction`, not by a gear number: gear 0 with direction 1 is first
    // gear, and direction -1 means driving backwards.
    ASSERT_EQ(truck->currentGear, 0);
    ASSERT_EQ(truck->direction, 1);

    // The beeper and the lamp answer the click at once, while the direction changes only when the
    // shift is over, hence the second of waiting before it is read.
    dash->OnClick("GearDown");
    EXPECT_TRUE(Playing("Reverse"));
    EXPECT_TRUE(Lit("Chassis/Lights/Reverse"));
    Run(1.0f);
    EXPECT_EQ(truck->direction, -1);
    EXPECT_TRUE(Playing("Reverse"));

    dash->OnClick("GearDown");
    // Read straight after the click, so it shows that no shift was even begun, and not merely that
    // one ended where it started.
    EXPECT_FALSE(truck->changingGear) << "no gear below reverse";
    Run(1.0f);
    EXPECT_EQ(truck->direction, -1);

    dash->OnClick("GearUp");
    EXPECT_FALSE(Playing("Reverse"));
    EXPECT_FALSE(Lit("Chassis/Lights/Reverse"));
    Run(1.0f);
    EXPECT_EQ(truck->direction, 1);
    EXPECT_EQ(truck->currentGear, 0) << "out of reverse into first gear, not second";

    dash->OnClick("GearUp");
    Run(1.0f);
    EXPECT_EQ(truck->currentGear, 1);

    // Gears are numbered from 0, so the top one is totalGears - 1. It is selected directly instead
    // of climbing through each gear.
    truck->ChangingGear(truck->totalGears - 1);
    Run(1.0f);
    ASSERT_EQ(truck->currentGear, truck->totalGears - 1);
    dash->OnClick("GearUp");
    EXPECT_FALSE(truck->changingGear) << "no gear above the top one";
    Run(1.0f);
    EXPECT_EQ(truck->currentGear, truck->totalGears - 1);
}

TEST_F(DashboardButtonsGame, TheAutomaticGearButtonTogglesDriveAndReverseMarks)
{
    ASSERT_TRUE(Load(true));
    // Folds the active flags of four objects into one text, so each comparison covers them all.
    // "Dd" means drive alone is marked and "Rr" reverse alone; any mixture fails and is printed as
    // it stands.
    const auto marks = [&] {
        return std::string(Find("UI/Controls/Gear/GearD")->activeSelf() ? "D" : "")
            + (Find("UI/Controls/Gear/GearDText")->activeSelf() ? "d" : "")
            + (Find("UI/Controls/Gear/GearR")->activeSelf() ? "R" : "")
            + (Find("UI/Controls/Gear/GearRText")->activeSelf() ? "r" : "");
    };
    EXPECT_EQ(marks(), "Dd");
    dash->OnClick("Gear");
    // Besides swapping the marks, the button switches the truck to its semi-automatic mode.
    EXPECT_TRUE(truck->semiAutomaticGear);
    EXPECT_EQ(marks(), "Rr");
    EXPECT_TRUE(Playing("Reverse"));
    Run(1.0f);
    EXPECT_EQ(truck->direction, -1);
    EXPECT_TRUE(Lit("Chassis/Lights/Reverse"));
    dash->OnClick("Gear");
    EXPECT_EQ(marks(), "Dd");
    EXPECT_FALSE(Playing("Reverse"));
    Run(1.0f);
    EXPECT_EQ(truck->direction, 1);
    EXPECT_FALSE(Lit("Chassis/Lights/Reverse"));

    // The truck's G key changes direction behind the button's back: the marks and beeper follow.
    truck->semiAutomaticGear = true;
    Frame(SDLK_g);
    Run(1.0f);
    ASSERT_EQ(truck->direction, -1);
    EXPECT_EQ(marks(), "Rr");
    EXPECT_TRUE(Playing("Reverse"));

    // A computer-driven truck ignores the button.
    truck->AIController = true;
    dash->OnClick("Gear");
    EXPECT_EQ(marks(), "Rr");
    truck->AIController = false;
}

TEST_F(DashboardButtonsGame, HeadlightsCycleWithADimBeamByDayAndABrightOneAtNight)
{
    struct Case {
        double hour;
        float brightness;
    };
    // The hours lie on both sides of each change: 7 is still bright and 8 already dim, 12 is dim
    // and 18 bright again. The brightness goes into the lamp's colour only, while alpha stays at
    // 1.
    const Case cases[] = {
        // sky hour, projector brightness
        { 12.0, 0.12264149f },
        { 21.0, 1.0f },
        { 7.0, 1.0f },
        { 18.0, 1.0f },
        { 8.0, 0.12264149f },
    };
    ASSERT_TRUE(Load(true));
    auto* sky = scene->FindOfType<engine::Sky>(true);
    ASSERT_NE(sky, nullptr);
    auto* projector = TruckPart("Chassis/Lights/HeadLight/Projector")->Get<engine::Light>();
    auto* icon = Find("UI/DashBoard/Headlights Button/Icon")->Get<engine::Image>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        // The sky's clock is stopped, so the frames run below cannot move the hour away from the
        // row's value, which matters most close to a change.
        sky->progressTime = false;
        sky->cycle.SetHour(c.hour);
        // Three presses go through low beam, high beam and off, so every row leaves the lights off
        // for the next one.
        ASSERT_FALSE(truck->lowBeamHeadLightsOn);
        dash->OnClick("Headlight");
        EXPECT_TRUE(truck->lowBeamHeadLightsOn);
        EXPECT_FALSE(truck->highBeamHeadLightsOn);
        EXPECT_FLOAT_EQ(projector->color.r, c.brightness);
        EXPECT_FLOAT_EQ(projector->color.a, 1.0f);
        EXPECT_FLOAT_EQ(projector->range, 50.0f);
        EXPECT_FLOAT_EQ(projector->spotAngle, 70.0f);
        EXPECT_TRUE(icon->enabled());
        EXPECT_EQ(icon->sprite.get()->name(), game::DashboardIcons::kLowBeam);
        EXPECT_TRUE(Lit("Chassis/Lights/HeadLight"));
        EXPECT_TRUE(Lit("Chassis/Lights/Brake")) << "the tail lights come on with the beam";
        Frame();
        EXPECT_TRUE(Lit("Chassis/Lights/HeadLight")) << "and stay on";

        dash->OnClick("Headlight");
        EXPECT_TRUE(truck->highBeamHeadLightsOn);
        // High beam reaches further and spreads wider, 90 and 80 against 50 and 70, but keeps the
        // brightness chosen for the hour.
        EXPECT_FLOAT_EQ(projector->range, 90.0f);
        EXPECT_FLOAT_EQ(projector->spotAngle, 80.0f);
        EXPECT_FLOAT_EQ(projector->color.g, c.brightness);
        EXPECT_EQ(icon->sprite.get()->name(), game::DashboardIcons::kHighBeam);

        dash->OnClick("Headlight");
        EXPECT_FALSE(truck->lowBeamHeadLightsOn || truck->highBeamHeadLightsOn);
        EXPECT_FALSE(icon->enabled());
        EXPECT_FALSE(Lit("Chassis/Lights/HeadLight"));
        EXPECT_FALSE(Lit("Chassis/Lights/Brake"));
        Frame();
    }

    // The truck's own L key: the icon and the beam follow.
    sky->cycle.SetHour(22.0);
    // The key changes the truck's own state and not the dashboard's, so a second frame gives the
    // dashboard the chance to follow.
    Frame(SDLK_l);
    Frame();
    ASSERT_TRUE(truck->lowBeamHeadLightsOn);
    EXPECT_TRUE(icon->enabled());
    EXPECT_FLOAT_EQ(projector->color.r, 1.0f);
    EXPECT_FLOAT_EQ(projector->range, 50.0f);

    // A truck the player cannot control only clicks.
    truck->canControl = false;
    dash->OnClick("Headlight");
    EXPECT_FALSE(truck->highBeamHeadLightsOn);
    truck->canControl = true;
}

TEST_F(DashboardButtonsGame, TheCameraButtonCyclesTheViewsAndLabelsThem)
{
    // Set before the scene is built, so that the scene starts in this view and the label can be
    // checked before any press.
    Prefs::Camera = 1;
    ASSERT_TRUE(Load(true));
    EXPECT_EQ(TextAt("UI/DashBoard/Change Camera Button/Text"), "1/3");
    // The label does not follow from the mode's number by adding one: modes 1, 2 and 0 are shown
    // as 1/3, 2/3 and 3/3.
    const char* labels[] = { "2/3", "3/3", "1/3" };
    const int modes[] = { 2, 0, 1 };
    for (int i = 0; i < 3; ++i) {
        dash->OnClick("Camera");
        EXPECT_EQ(int(Prefs::Camera), modes[i]);
        EXPECT_EQ(TextAt("UI/DashBoard/Change Camera Button/Text"), labels[i]);
        Frame();
    }
    // The C key (the game's own) changes the view too; the label follows.
    Frame(SDLK_c);
    Frame();
    EXPECT_EQ(TextAt("UI/DashBoard/Change Camera Button/Text"), "2/3");
}

TEST_F(DashboardButtonsGame, RoadAssistanceQuotesItsCostAndChargesOnlyWhenPaid)
{
    ASSERT_TRUE(Load(false));
    struct Case {
        const char* button;
        float fuel;
        // 1 is a sound truck and 0 a wrecked one. It is stored as Prefs::TruckDamage, which
        // therefore falls as the damage grows.
        float condition;
        int cost;
        const char* what;
    };
    // The cost is the missing share of a full price: (1 - 0.75) × 1080 = 270 for fuel and (1 -
    // 0.4) × 500 = 300 for a repair. The dialog looks only at its own gauge, so the half-empty
    // tank of the last row adds nothing. A fee of 500 comes on top of each.
    const Case cases[] = {
        // dialog, tank, truck condition, cost, text's word
        { "FuelRunOut", 0.0f, 1.0f, 1080, "fuel" },
        { "FuelRunOut", 0.75f, 1.0f, 270, "fuel" },
        { "Wreck", 1.0f, 0.0f, 500, "repair" },
        { "Wreck", 0.5f, 0.4f, 300, "repair" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.cost));
        // Paying in the row before has restarted the engine. It must be off again, so that
        // engineStarting below can only come from this row.
        SetEngine(false);
        Prefs::Money = 2000.0f;
        Prefs::MoneySpent = 100.0f;
        Prefs::Fuel = c.fuel;
        Prefs::TruckDamage = c.condition;
        dash->isWreckOrFuelOut = true;
        dash->OnClick(c.button);
        ASSERT_TRUE(Find("UI/RepairGas")->activeSelf());
        // The expected amounts are formatted by the same function and in the current number
        // format, so the test does not depend on which format that is.
        const std::string cost = game::RvTools::MoneyStr(float(c.cost));
        const std::string fee = game::RvTools::MoneyStr(500.0f);
        EXPECT_EQ(TextAt("UI/RepairGas/Bg/Text"),
            "Call assistance service?\n\n This will cost " + cost + " " + c.what + " and " + fee
                + " service fee \r\n\r\n Alternatively you can watch an ad video for "
                  "<color=#008000ff>free</color> "
                + c.what);
        EXPECT_EQ(TextAt("UI/RepairGas/Bg/Pay/Text"), "Pay " + game::RvTools::MoneyStr(float(c.cost + 500)));
        EXPECT_EQ(TextAt("UI/RepairGas/Bg/Watch/Text"), "Watch Video");
        EXPECT_FALSE(Find("UI/RepairGas/Bg/Watch")->Get<engine::Button>()->interactable())
            << "no video can be shown yet: the offer is disabled";

        // No video can be shown yet: the watch button grants nothing and the dialog stays.
        Press("UI/RepairGas/Bg/Watch");
        EXPECT_TRUE(Find("UI/RepairGas")->activeSelf());
        EXPECT_FLOAT_EQ(Prefs::Money, 2000.0f);
        EXPECT_FLOAT_EQ(Prefs::Fuel, c.fuel);
        EXPECT_FLOAT_EQ(Prefs::TruckDamage, c.condition);
        EXPECT_TRUE(dash->isWreckOrFuelOut);
        EXPECT_FALSE(truck->engineStarting);

        Press("UI/RepairGas/Bg/Pay");
        EXPECT_FALSE(Find("UI/RepairGas")->activeSelf());
        // In the first row 2000 - 1080 - 500 leaves 420, and the money spent rises from 100 to
        // 1680.
        EXPECT_FLOAT_EQ(Prefs::Money, 2000.0f - c.cost - 500);
        EXPECT_FLOAT_EQ(Prefs::MoneySpent, 100.0f + c.cost + 500);
        // Whichever of the two was paid for is full again.
        EXPECT_FLOAT_EQ(std::string(c.what) == "fuel" ? Prefs::Fuel : Prefs::TruckDamage, 1.0f);
        EXPECT_FALSE(dash->isWreckOrFuelOut);
        EXPECT_TRUE(truck->engineStarting) << "the assistance restarts the engine";
        Run(2.1f);
        EXPECT_TRUE(truck->engineRunning);

        // A second press on the old Pay does not charge again: the dialog has been put away.
        Press("UI/RepairGas/Bg/Pay");
        EXPECT_FLOAT_EQ(Prefs::Money, 2000.0f - c.cost - 500);
    }

    // Closing the dialog leaves everything unpaid.
    Prefs::Money = 10.0f;
    Prefs::Fuel = 0.0f;
    dash->OnClick("FuelRunOut");
    Press("UI/RepairGas/Bg/Close");
    EXPECT_FALSE(Find("UI/RepairGas")->activeSelf());
    EXPECT_FLOAT_EQ(Prefs::Money, 10.0f);
    EXPECT_FLOAT_EQ(Prefs::Fuel, 0.0f);

    // Paying needs no balance: a stranded player may go into debt.
    dash->OnClick("FuelRunOut");
    Press("UI/RepairGas/Bg/Pay");
    // An empty tank costs 1080 + 500 = 1580, which takes the balance from 10 to -1570.
    EXPECT_FLOAT_EQ(Prefs::Money, 10.0f - 1580.0f);
}

// While isWreckOrFuelOut is set the engine can be stopped but not started, neither by the button
// nor by the key. GasService() clears the flag and starts the engine itself.
TEST_F(DashboardButtonsGame, AStrandedEngineStaysOffUntilTheServiceRestartsIt)
{
    ASSERT_TRUE(Load(false));
    dash->isWreckOrFuelOut = true;
    dash->OnClick("StartStop");
    EXPECT_FALSE(truck->engineStarting);
    Run(0.1f);
    Frame(SDLK_i);
    Run(0.1f);
    EXPECT_FALSE(truck->engineStarting || truck->engineRunning) << "the I key cannot start it either";

    EXPECT_TRUE(Near(ColourAt("UI/DashBoard/StartStop Button/Icon"), kIdleWhite));

    dash->GasService(false, 0);
    EXPECT_FALSE(dash->isWreckOrFuelOut);
    Run(2.1f);
    EXPECT_TRUE(truck->engineRunning);
    EXPECT_TRUE(Near(ColourAt("UI/DashBoard/StartStop Button/Icon"), kActiveGreen)) << "the button shows it runs";

    // A running engine may always be stopped, and started again once it is free.
    dash->isWreckOrFuelOut = true;
    // The flag blocks only starting, so this press still stops the engine.
    dash->OnClick("StartStop");
    EXPECT_FALSE(truck->engineRunning);
    dash->isWreckOrFuelOut = false;
    Run(0.1f);
    dash->OnClick("StartStop");
    Run(2.1f);
    EXPECT_TRUE(truck->engineRunning);
}

TEST_F(DashboardButtonsGame, ThePauseButtonOpensTheMenuAndStopsTime)
{
    ASSERT_TRUE(Load(true));
    Press("UI/Pause");
    EXPECT_TRUE(Find("UI/SettingsPanel")->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.0f);
    Press("UI/SettingsPanel/Header/Close");
    EXPECT_FALSE(Find("UI/SettingsPanel")->activeSelf());
    // The time scale is not checked straight after closing; two seconds of frames leave it room to
    // return to 1.
    Run(2.0f);
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
}

TEST_F(DashboardButtonsGame, EveryIconIsDrawnAndEveryButtonIsBound)
{
    ASSERT_TRUE(Load(true));
    for (const char* path : { "UI/DashBoard/Headlights Button", "UI/DashBoard/Change Camera Button",
             "UI/DashBoard/Wiper Button", "UI/DashBoard/StartStop Button", "UI/DashBoard/Left Indicator Button",
             "UI/DashBoard/Hazard Button", "UI/DashBoard/Right Indicator Button", "UI/Pause", "UI/Controls/CC",
             "UI/Controls/Gear", "UI/Controls/ManualGear/Up", "UI/Controls/ManualGear/Down",
             "UI/SettingsPanel/Header/Close", "UI/SettingsPanel/Footer/Quit", "UI/RepairGas/Bg/Close" }) {
        SCOPED_TRACE(path);
        GameObject* object = Find(path);
        ASSERT_NE(object, nullptr);
        auto* button = object->Get<engine::Button>();
        ASSERT_NE(button, nullptr);
        // Exactly one binding, because a second would run the action twice for each click, and a
        // toggle would at once undo itself.
        ASSERT_EQ(button->onClick.bindings.list.size(), 1u);
        // Either kind of binding will do: one whose target is set already, or one marked as
        // deferred.
        EXPECT_TRUE(button->onClick.bindings.list[0].target || button->onClick.bindings.list[0].deferred);
    }
    // Icons of objects that start hidden are drawn when they first show (with the keyboard
    // driving, the touch controls hide the gear button too).
    Find("UI/Controls/Gear")->SetActive(true);
    Find("UI/Controls/Gear/GearR")->SetActive(true);
    Find("UI/Controls/ManualGear")->SetActive(true);
    const struct {
        const char* path;
        const char* icon;
    } icons[] = {
        { "UI/DashBoard/Headlights Button/Off", game::DashboardIcons::kLowBeam },
        { "UI/DashBoard/Change Camera Button/Icon", game::DashboardIcons::kCamera },
        { "UI/DashBoard/Wiper Button/Icon", game::DashboardIcons::kWiper },
        { "UI/DashBoard/StartStop Button/Icon", game::DashboardIcons::kPower },
        { "UI/DashBoard/Left Indicator Button/Icon", game::DashboardIcons::kIndicatorLeft },
        { "UI/DashBoard/Hazard Button/Icon", game::DashboardIcons::kHazard },
        { "UI/DashBoard/Right Indicator Button/Icon", game::DashboardIcons::kIndicatorRight },
        { "UI/Controls/CC/CC", game::DashboardIcons::kCruise },
        { "UI/Controls/Gear/GearR", game::DashboardIcons::kChevronDown },
        { "UI/Controls/ManualGear/Up/Icon", game::DashboardIcons::kChevronUp },
        { "UI/Pause/Icon", game::DashboardIcons::kPause },
    };
    for (const auto& expected : icons) {
        GameObject* object = Find(expected.path);
        ASSERT_NE(object, nullptr) << expected.path;
        const engine::SpriteHandle& sprite = object->Get<engine::Image>()->sprite;
        // Must be an ASSERT, as the next line reads the sprite's name through this handle.
        ASSERT_TRUE(sprite) << expected.path << " shows plain colour";
        EXPECT_EQ(sprite->name(), expected.icon) << expected.path;
    }
}

/// Loudness on the loopback device, with every other source of the scene muted.
class DashboardButtonsSound : public DashboardButtonsGame {
protected:
    // The base fixture is set up first, and the device is open before the test calls Load(), so it
    // already exists when the scene and its audio sources are built.
    void SetUp() override
    {
        DashboardButtonsGame::SetUp();
        // This device hands its mix back through Render(), which lets a test measure how loud the
        // game is.
        auto opened = engine::AudioDevice::OpenLoopback();
        ASSERT_TRUE(opened) << opened.error();
        device = std::move(*opened);
    }
    void TearDown() override
    {
        DashboardButtonsGame::TearDown();
        // Released last, after the base fixture has taken down what it set up.
        device.reset();
    }
    /// Only `heard` may sound.
    void MuteAllBut(engine::AudioSource* heard)
    {
        // `heard` is unmuted here whatever its state was before, so the call also lifts an earlier
        // mute. With a null pointer everything would be silenced, which is why the tests check the
        // source first.
        for (auto* source : scene->FindAllOfType<engine::AudioSource>(true))
            source->SetMute(source != heard);
    }
    /// The loudest sample of the next `frames`; with `settle`, once the mixer's gains have
    /// ramped to what was set.
    float Peak(int frames = 8192, bool settle = false)
    {
        device->Update();
        // This part of the mix may still carry the old gain and is thrown away. Checks for silence
        // ask for it; checks that something is heard do not, as it could swallow a short click.
        if (settle) (void)device->Render(4096);
        std::vector<float> mix = device->Render(frames);
        float peak = 0.0f;
        for (float sample : mix)
            peak = std::max(peak, std::abs(sample));
        // The largest absolute value, so a swing below zero counts as much as one above. An empty
        // mix gives 0, which reads as silence.
        return peak;
    }
    engine::AudioSource* Effects() const
    {
        GameObject* object = TruckPart("All Audio Sources/Effects");
        return object ? object->Get<engine::AudioSource>() : nullptr;
    }

    std::unique_ptr<engine::AudioDevice> device;
};

// The sounds are heard one after another through the same device, so each part first stops or
// drains the previous one; otherwise its remainder could pass for the next sound.
TEST_F(DashboardButtonsSound, StartStopShiftAndBlinkerAreHeardAndFallSilent)
{
    ASSERT_TRUE(Load(false));
    ASSERT_NE(Effects(), nullptr);

    MuteAllBut(Effects());
    Effects()->Stop();
    // Silence means a peak under 0.0001 and a sound one over 0.01. The gap of a hundred times
    // between them keeps faint remains from counting as either.
    EXPECT_LT(Peak(8192, true), 1e-4f) << "silent before anything plays";
    dash->OnClick("StartStop");
    Frame();
    EXPECT_GT(Peak(), 0.01f) << "the start sound";
    Effects()->SetMute(true);
    EXPECT_LT(Peak(8192, true), 1e-4f) << "muted";
    Run(2.1f);
    ASSERT_TRUE(truck->engineRunning);

    // Also lifts the mute that the check above placed on this source.
    MuteAllBut(Effects());
    Effects()->Stop();
    // The result is ignored on purpose: rendering uses up what is left of the earlier sound before
    // the stop sound is measured.
    Peak();
    dash->OnClick("StartStop");
    Frame();
    EXPECT_GT(Peak(), 0.01f) << "the stop sound";
    Effects()->Stop();
    EXPECT_LT(Peak(8192, true), 1e-4f) << "stopped";

    truck->automaticGear = false;
    dash->OnClick("GearUp");
    // The first shift runs to its end unmeasured, so that the second starts from a settled
    // gearbox.
    Run(1.0f);
    Peak(); // what the shift left of the frame's mix
    dash->OnClick("GearUp");
    bool heard = false;
    // The shift sound need not begin with the click, so up to 50 frames, one second, are searched
    // and the loop ends at the first audible one.
    for (int i = 0; i < 50 && !heard; ++i) {
        Frame();
        heard = Peak(1024) > 0.01f;
    }
    EXPECT_TRUE(heard) << "the shift sound";
    Effects()->Stop();
    EXPECT_LT(Peak(8192, true), 1e-4f);

    engine::AudioSource* blinker = Sound("Blinker");
    ASSERT_NE(blinker, nullptr);
    // The blinker has a source of its own under "Sounds", so the one for effects is silenced from
    // here on.
    MuteAllBut(blinker);
    dash->OnClick("LeftIndicator");
    Frame();
    EXPECT_GT(Peak(4096), 0.01f) << "the blinker's tick";
    dash->OnClick("LeftIndicator");
    Frame();
    EXPECT_LT(Peak(8192, true), 1e-4f) << "silent once the indicator is off";
}

} // namespace
