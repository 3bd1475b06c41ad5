/*
 * Checks that toggles joined in a group act as a single choice: switching one on switches the
 * others off, and the last one on cannot be switched off unless the group allows it. The fixture
 * lays out three toggles side by side with the first one on, and all of them write their reports
 * to one shared log. Tests switch toggles by call or by tap, then compare the states and the order
 * of the log.
 */
#include "platform/ui/ToggleGroup.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTestBase.h"

namespace {

using engine::Toggle;

/// The in-game menu's steering choice: three toggles of one group, each logging what it reports.
class ToggleGroupTest : public testing_support::UiTestBase {
protected:
    ToggleGroupTest()
    {
        engine::UiRect* box = AddBox(nullptr, "Controllers", { 0, 0 }, { 600, 100 });
        group = box->gameObject().Add<engine::ToggleGroup>();
        const char* names[] = { "Button", "Tilt", "Steering" };
        for (int i = 0; i < 3; ++i) {
            // The toggles start at x 0, 200 and 400 and are 180 wide, so taps at 100, 300 and 500
            // hit the first, second and third.
            engine::UiRect* rect = AddBox(&box->gameObject(), names[i], { 200.0f * i, 0 }, { 180, 100 });
            rect->gameObject().Add<engine::Image>();
            engine::UiRect* mark = AddBox(&rect->gameObject(), "Checkmark", { 10, 10 }, { 40, 40 });
            Toggle* toggle = rect->gameObject().Add<Toggle>();
            toggle->graphic = mark->gameObject().Add<engine::Image>();
            // The state is set before the toggle joins the group and before the listener is added,
            // so the log starts empty.
            toggle->SetIsOnWithoutNotify(i == 0);
            toggle->SetGroup(group);
            std::string name = names[i];
            toggle->onValueChanged.Add([this, name](bool on) { log.push_back(name + (on ? " on" : " off")); });
            toggles[i] = toggle;
        }
        RunFrame();
    }

    engine::ToggleGroup* group = nullptr;
    Toggle* toggles[3] = {};
    std::vector<std::string> log;
};

TEST_F(ToggleGroupTest, SwitchingOneOnSwitchesTheOthersOff)
{
    toggles[1]->SetIsOn(true);
    std::vector<std::string> expected { "Button off", "Tilt on" };
    EXPECT_EQ(log, expected) << "the one switched off reports first, the one switched on last";
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    // No frame runs in between, so the checkmarks must change together with the state.
    EXPECT_EQ(toggles[0]->graphic->fade, 0.0f) << "the checkmark of an off toggle fades out";
    EXPECT_EQ(toggles[1]->graphic->fade, 1.0f);
}

TEST_F(ToggleGroupTest, TappingAnotherToggleSelectsIt)
{
    Tap({ 500, 50 });
    ASSERT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    std::vector<std::string> expected { "Button off", "Steering on" };
    EXPECT_EQ(log, expected);
}

TEST_F(ToggleGroupTest, TheToggleThatIsOnStaysOnAndSaysNothing)
{
    Tap({ 100, 50 });
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_TRUE(log.empty()) << "nothing was switched, so nothing acts";
    // A direct call is refused just like a tap, because it would leave the group with nothing on.
    toggles[0]->SetIsOn(false);
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_TRUE(log.empty());
}

TEST_F(ToggleGroupTest, AGroupThatAllowsSwitchingOffCanBeEmpty)
{
    // With this set, a tap on the toggle that is on switches it off and reports it.
    group->allowSwitchOff = true;
    Tap({ 100, 50 });
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
    std::vector<std::string> expected { "Button off" };
    EXPECT_EQ(log, expected);
}

TEST_F(ToggleGroupTest, FillingFromSavedStateNeedNotReport)
{
    // Only the reports are left out: the group still switches the first toggle off.
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn()) << "the group still keeps one on";
}

TEST_F(ToggleGroupTest, ADisabledToggleIgnoresTaps)
{
    toggles[1]->SetInteractable(false);
    Tap({ 300, 50 });
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_TRUE(log.empty());
}

TEST_F(ToggleGroupTest, InactiveTogglesAreLeftAlone)
{
    toggles[2]->gameObject().SetActive(false);
    toggles[2]->SetIsOnWithoutNotify(true); // outside the group while inactive
    // Switches off the first toggle but not the inactive third, so two toggles end up on.
    toggles[1]->SetIsOn(true);
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
}

} // namespace
