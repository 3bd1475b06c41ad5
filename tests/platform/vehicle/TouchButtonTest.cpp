/*
 * Checks a held-down button that several fingers can press at once, by sending it pointer events
 * with different ids and reading its pressing flag. The flag has to follow the set of fingers that
 * are down and not the latest event, and deactivating the object has to clear that set.
 */
#include "platform/vehicle/TouchButton.h"

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"

namespace {

engine::PointerEvent Finger(int id)
{
    engine::PointerEvent event;
    event.pointerId = id;
    return event;
}

class TouchButton : public ::testing::Test {
protected:
    // Declared before button, because members are initialised in order and the button is created
    // inside this scene, which owns it.
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("Test");
    engine::TouchButton* button = scene->CreateObject("Gas")->Add<engine::TouchButton>();
};

TEST_F(TouchButton, PressingFromDownToUp)
{
    EXPECT_FALSE(button->pressing);
    button->OnPointerDown(Finger(1));
    EXPECT_TRUE(button->pressing);
    button->OnPointerUp(Finger(1));
    EXPECT_FALSE(button->pressing);
}

TEST_F(TouchButton, HeldUntilTheLastFingerLifts)
{
    button->OnPointerDown(Finger(1));
    button->OnPointerDown(Finger(2));
    button->OnPointerUp(Finger(1));
    EXPECT_TRUE(button->pressing);
    button->OnPointerUp(Finger(2));
    EXPECT_FALSE(button->pressing);
    // Finger 3 was not down, so its lift must leave the state as it is.
    button->OnPointerUp(Finger(3));
    EXPECT_FALSE(button->pressing) << "a finger that never pressed changes nothing";
}

TEST_F(TouchButton, HidingLetsGo)
{
    button->OnPointerDown(Finger(1));
    button->gameObject().SetActive(false);
    EXPECT_FALSE(button->pressing) << "a hidden pedal cannot stay pressed";
    button->gameObject().SetActive(true);
    // The lift arrives after hiding has already dropped the finger, and must not upset the button.
    button->OnPointerUp(Finger(1));
    EXPECT_FALSE(button->pressing);
}

} // namespace
