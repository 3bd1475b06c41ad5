/*
 * Runs the pause menu inside the loaded game scene and checks what opening, closing, switching
 * tabs and quitting do to time, sound, preferences and the visible panels. Each test calls Drive
 * before it touches the menu, because Drive sets the pointers the other helpers dereference. The
 * tests then act by calling the menu component, invoking a button's click event or injecting a
 * key. Time is slowed and restored over several frames, so checks made straight after a call see
 * the immediate effect, and checks after Run see the settled one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <SDL2/SDL_keycode.h>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "menus/MenuChange.h"
#include "menus/MenuEnable.h"
#include "menus/OnSettingsEnable.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"

namespace {

using game::MenuChange;
using game::MenuEnable;
using game::Prefs;

// The helpers that use gtest's ASSERT macros return void because those macros expand to a plain
// return on failure.
class InGameMenu : public testing_support::MainSceneTest {
public:
    /// The game scene with the drive under way and the pause button showing.
    void Drive()
    {
        // The order matters: StartTheDrive works on the loaded scene, and the menu is looked up
        // once the pause button should be showing.
        ASSERT_TRUE(LoadScene());
        ASSERT_TRUE(testing_support::StartTheDrive(*scene));
        pause = MenuEnable::Of(*scene);
        ASSERT_NE(pause, nullptr);
        ASSERT_TRUE(Active("UI/Pause"));
        menu = Find("UI/SettingsPanel");
        ASSERT_NE(menu, nullptr);
        // The panel must start hidden, so that a visible panel later on is the result of what the
        // test did.
        ASSERT_FALSE(menu->activeSelf());
    }
    void Press(const std::string& path)
    {
        // A missing object and an object without a Button both end as null, so one assertion
        // reports either with the path.
        engine::GameObject* object = Find(path);
        auto* button = object ? object->Get<engine::Button>() : nullptr;
        ASSERT_NE(button, nullptr) << path << " is no button";
        // Invokes the bound handlers directly, with no pointer position and no frame run, so
        // effects seen right after Press come from the handlers themselves.
        button->onClick.Invoke();
    }
    void Escape()
    {
        Frame(SDLK_ESCAPE);
        // The key is let go and another frame run, so that a second Escape call counts as a new
        // press; opening and closing with the same key depends on it.
        engine::Input::InjectKey(SDLK_ESCAPE, false);
        Frame();
    }
    /// The game's own sources (not the menu's tune): all muted, or all not.
    void ExpectGameMuted(bool muted)
    {
        size_t checked = 0;
        for (engine::AudioSource* source : scene->FindAllOfType<engine::AudioSource>(true)) {
            // The menu's tune sits on the same object as the menu component and plays while the
            // rest is muted, so it is left out.
            if (&source->gameObject() == &pause->gameObject()) continue;
            EXPECT_EQ(source->mute(), muted) << source->gameObject().Name();
            ++checked;
        }
        // Without this count the loop would pass on a scene that has no sources at all.
        EXPECT_GT(checked, 0u) << "the scene has no sounds to check";
    }
    // Looked up afresh on each call, since the source is expected to be gone a frame after
    // closing; the result is then null.
    engine::AudioSource* Song() const { return pause->gameObject().Get<engine::AudioSource>(); }

    MenuEnable* pause = nullptr;
    engine::GameObject* menu = nullptr;
};

TEST_F(InGameMenu, OpeningStopsTimeAndMutesClosingEasesTimeBackToExactlyOne)
{
    Drive();
    // Taken from the vehicle settings rather than from Time, whose own step is zero while the menu
    // is open.
    const float fixedStep = engine::VehicleSettings::Get().fixedTimeStep;
    pause->OpenMenu();
    EXPECT_EQ(engine::Time::Scale(), 0.0f);
    EXPECT_EQ(engine::Time::FixedStep(), 0.0f);
    ExpectGameMuted(true);
    ASSERT_NE(Song(), nullptr);
    EXPECT_TRUE(Song()->isPlaying());
    EXPECT_TRUE(Song()->loop());
    // Time stands still however long the menu stays open.
    Run(1.0f);
    EXPECT_EQ(engine::Time::Scale(), 0.0f);

    pause->CloseMenu();
    // From a near stop, the first step taken at once.
    EXPECT_FLOAT_EQ(engine::Time::Scale(), MenuEnable::kFadeStartScale + MenuEnable::kFadeScaleStep);
    EXPECT_FLOAT_EQ(engine::Time::FixedStep(), MenuEnable::kFadeStartFixedStep + MenuEnable::kFadeFixedStepStep);
    ExpectGameMuted(false);
    // The removal of the tune is checked after a frame, not straight after CloseMenu.
    Frame();
    EXPECT_EQ(Song(), nullptr) << "the menu's tune outlived the menu";

    // Rising in steps of 0.04, never past 1, and ending at exactly 1 with the physics step back.
    float last = engine::Time::Scale();
    // The condition doubles as a check: each time it is polled it compares the scale with the
    // previous one. It ends on exact equality of the physics step, so a fade that stopped merely
    // close to the configured value would run into the 3 second limit and fail below.
    float seconds = RunUntil(
        [&] {
            float now = engine::Time::Scale();
            EXPECT_GE(now, last);
            EXPECT_LE(now, 1.0f);
            last = now;
            return engine::Time::FixedStep() == fixedStep;
        },
        3.0f);
    EXPECT_LE(seconds, 3.0f);
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_EQ(engine::Time::FixedStep(), fixedStep);
}

// Adds a loopback audio device to the scene, so that tests can measure the mixed output instead of
// trusting the mute flags.
class InGameMenuHeard : public InGameMenu {
public:
    void SetUp() override
    {
        InGameMenu::SetUp();
        auto opened = engine::AudioDevice::OpenLoopback();
        ASSERT_TRUE(opened) << opened.error();
        device = std::move(*opened);
    }
    void TearDown() override
    {
        // The base fixture is torn down first, while the device still exists.
        InGameMenu::TearDown();
        device.reset();
    }
    /// The loudest sample of the mix, once the mixer's gains have ramped to what was set.
    float Peak()
    {
        // Update comes before rendering so that the current source settings reach the mixer. The
        // first block of 4096 is thrown away as the ramp, and the peak is taken from the 8192 that
        // follow.
        device->Update();
        (void)device->Render(4096);
        float peak = 0.0f;
        for (float sample : device->Render(8192))
            peak = std::max(peak, std::abs(sample));
        return peak;
    }
    std::unique_ptr<engine::AudioDevice> device;
};

TEST_F(InGameMenuHeard, TheGameFallsSilentUnderTheMenusTuneAndComesBack)
{
    Drive();
    Run(0.5f);
    ASSERT_GT(Peak(), 0.01f) << "the running truck should be heard";
    pause->OpenMenu();
    Frame();
    ASSERT_NE(Song(), nullptr);
    EXPECT_GT(Peak(), 0.01f) << "the menu's tune should be heard";
    // With the tune muted, whatever is left in the mix must come from the game, which is what the
    // next line measures.
    Song()->SetMute(true);
    EXPECT_LT(Peak(), 1e-4f) << "the game is heard under the menu";
    pause->CloseMenu();
    Run(2.0f);
    EXPECT_GT(Peak(), 0.01f) << "the game's sound did not come back";
}

TEST_F(InGameMenu, ReopeningDuringTheFadeKeepsTimeStopped)
{
    Drive();
    pause->OpenMenu();
    pause->CloseMenu();
    Run(0.1f);
    // Shows that the fade has begun, so the reopening below really falls in the middle of it.
    ASSERT_GT(engine::Time::Scale(), 0.0f);
    pause->OpenMenu();
    Run(1.0f);
    EXPECT_EQ(engine::Time::Scale(), 0.0f) << "the last closing's fade ran on under the open menu";
    // The second closing must still fade fully back to 1, even though the first fade was cut
    // short.
    pause->CloseMenu();
    Run(2.0f);
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
}

TEST_F(InGameMenu, DisabledWithThePauseMenuHiddenLeavesTimeAndSoundAlone)
{
    Drive();
    // Half speed and muted sources are neither the open menu's state nor the restored one (scale 0
    // or 1), so any interference would show.
    engine::Time::SetScale(0.5f);
    for (engine::AudioSource* source : scene->FindAllOfType<engine::AudioSource>(true))
        source->SetMute(true);
    pause->gameObject().SetActive(false);
    pause->Disabled();
    EXPECT_EQ(engine::Time::Scale(), 0.5f);
    ExpectGameMuted(true);
}

TEST_F(InGameMenu, RestoringWorksWithoutTheMenuEverOpening)
{
    Drive();
    engine::Time::SetScale(0.02f);
    for (engine::AudioSource* source : scene->FindAllOfType<engine::AudioSource>(true))
        source->SetMute(true);
    pause->RestoreTimeAndSound();
    // Sound is expected back at once, before a frame has run, while time gets two seconds to climb
    // from 0.02 to 1.
    ExpectGameMuted(false);
    Run(2.0f);
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_EQ(engine::Time::FixedStep(), engine::VehicleSettings::Get().fixedTimeStep);
}

TEST_F(InGameMenu, EscapeAndThePauseButtonOpenAndClose)
{
    Drive();
    struct Case {
        const char* how;
        std::function<void()> open, close;
    };
    const Case cases[] = {
        { "Escape", [&] { Escape(); }, [&] { Escape(); } },
        { "pause button and close", [&] { Press("UI/Pause"); }, [&] { Press("UI/SettingsPanel/Header/Close"); } },
        { "pause button twice", [&] { Press("UI/Pause"); }, [&] { Press("UI/Pause"); } },
    };
    // The cases share one scene, so each has to leave the panel closed and time at full speed for
    // the next; the two seconds let the fade finish.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.open();
        EXPECT_TRUE(menu->activeSelf());
        EXPECT_EQ(engine::Time::Scale(), 0.0f);
        c.close();
        EXPECT_FALSE(menu->activeSelf());
        Run(2.0f);
        EXPECT_EQ(engine::Time::Scale(), 1.0f);
    }
}

TEST_F(InGameMenu, TabsShowExactlyOnePageAndUnknownNamesChangeNothing)
{
    // Set before the menu opens, so that the balance shown there can be compared with this amount,
    // formatted by the same function.
    Prefs::Money = 12345.0f;
    Drive();
    pause->OpenMenu();
    auto* tabs = menu->Get<MenuChange>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->Current(), "Navigation") << "the menu opens on the navigation page";
    const char* pages[] = { "Navigation", "Settings", "Controls", "Garage" };
    struct Case {
        const char* pressed;
        const char* shown;
    };
    // The order counts: the three names that match no page follow "Settings" and must leave it
    // showing. Lower-case "garage" is one of them, so matching is case-sensitive.
    const Case cases[] = {
        { "Garage", "Garage" },
        { "Settings", "Settings" },
        { "Nonsense", "Settings" },
        { "", "Settings" },
        { "garage", "Settings" },
        { "Controls", "Controls" },
        { "Navigation", "Navigation" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        tabs->OnMenuChanged(c.pressed);
        EXPECT_EQ(tabs->Current(), c.shown);
        for (const char* page : pages) {
            // Wrapped in a string_view to compare the characters; two const char pointers would
            // compare addresses.
            bool shown = std::string_view(page) == c.shown;
            EXPECT_EQ(Find(std::string("UI/SettingsPanel/") + page)->activeSelf(), shown) << page;
            EXPECT_EQ(Find(std::string("UI/SettingsPanel/Header/Tabs/") + page + "/Selected")->activeSelf(), shown)
                << page << " tab";
        }
    }
    EXPECT_EQ(
        Find("UI/SettingsPanel/Header/coins/Balance")->Get<engine::Text>()->text, game::RvTools::MoneyStr(12345.0f));
    // The tab buttons are bound to the switch.
    Press("UI/SettingsPanel/Header/Tabs/Garage");
    // The last case left "Navigation" current, so "Garage" here can only be the work of the click.
    EXPECT_EQ(tabs->Current(), "Garage");
}

TEST_F(InGameMenu, QuitFromTheMenuSavesAndClearsTheAdvert)
{
    Drive();
    pause->OpenMenu();
    // Preference and gauge are set apart on purpose: 1.0 against 0.4. Finding 0.4 afterwards
    // proves that quitting saved the gauge's reading.
    Prefs::Fuel = 1.0f;
    auto* gauge = Find("UI/DashBoard/Fuel/Radial")->Get<engine::Image>();
    gauge->SetFillAmount(0.4f);
    Press("UI/SettingsPanel/Footer/Quit");
    EXPECT_NEAR(Prefs::Fuel, 0.4f, 1e-4f);
    EXPECT_FALSE(menu->Get<game::OnSettingsEnable>()->showAd);
    // No frame is run after the press, so full speed must be set during the quit itself, not by
    // the fade.
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
}

} // namespace
