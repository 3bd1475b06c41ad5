/*
 * Feeds injected touches through the UI event system and checks which object is hit, pressed,
 * clicked or dragged. Each test builds a small layout with the fixture's box helpers, moves
 * fingers identified by number across one or more frames, and reads the result from button state,
 * tints, counters or recorded strings. Tests that call Raycast directly run EventSystem::Process
 * first, while the touch tests rely on the fixture's frame helpers. The expected hits follow from
 * the corner and size given to each box, so moving a box means moving the touch points with it.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTestBase.h"

namespace {

using engine::TouchPhase;

/// A custom control that only wants presses and releases, as a touch pedal does.
class PressProbe : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    int downs = 0;
    int ups = 0;
    // Follows the latest event, so a test can tell a press still held from one already released,
    // while the two counters show whether an event came more than once.
    bool pressing = false;
    void OnPointerDown(const engine::PointerEvent&) override
    {
        ++downs;
        pressing = true;
    }
    void OnPointerUp(const engine::PointerEvent&) override
    {
        ++ups;
        pressing = false;
    }
};

class EventSystemTest : public testing_support::UiTestBase {
protected:
    // Builds a root-level box with an Image and a Button whose clicks are counted through the
    // pointer. The counter is captured by address, so it must stay alive for as long as the button
    // can be clicked. The Image goes on before the Button, and the tests then read it as the
    // button's targetGraphic without setting that themselves.
    engine::Button* AddButton(const char* name, glm::vec2 corner, glm::vec2 size, int* clicks)
    {
        engine::UiRect* rect = AddBox(nullptr, name, corner, size);
        rect->gameObject().Add<engine::Image>();
        auto* button = rect->gameObject().Add<engine::Button>();
        button->onClick.Add([clicks] { ++*clicks; });
        return button;
    }
};

TEST_F(EventSystemTest, TwoFingersPressTwoButtonsAtOnce)
{
    int gasClicks = 0, brakeClicks = 0;
    engine::Button* gas = AddButton("Gas", { 1000, 50 }, { 150, 200 }, &gasClicks);
    engine::Button* brake = AddButton("Brake", { 100, 50 }, { 150, 200 }, &brakeClicks);

    // Both touches begin inside one input frame, so neither press can pass merely because the
    // other finger's frame was already over.
    InputFrame([] {
        engine::Input::InjectTouch(1, TouchPhase::Began, { 1050, 100 });
        engine::Input::InjectTouch(2, TouchPhase::Began, { 150, 100 });
    });
    EXPECT_TRUE(gas->isPressed());
    EXPECT_TRUE(brake->isPressed());
    EXPECT_EQ(gas->targetGraphic->tint, gas->pressedColor) << "a held button shows its pressed tint";
    EXPECT_TRUE(engine::EventSystem::IsPointerOverUi(1));

    // Each finger keeps what it pressed: finger 1 wanders over the brake and lifts there.
    Touch(1, TouchPhase::Moved, { 160, 120 });
    EXPECT_TRUE(gas->isPressed());
    Touch(1, TouchPhase::Ended, { 160, 120 });
    EXPECT_FALSE(gas->isPressed());
    EXPECT_EQ(gasClicks, 0) << "lifted away from the gas button";
    EXPECT_EQ(brakeClicks, 0) << "the brake was not pressed by finger 1";
    EXPECT_TRUE(brake->isPressed()) << "finger 2 still holds the brake";

    // Finger 2 lifts where it began, on the brake, so this release completes a click and the tint
    // goes back to normal.
    Touch(2, TouchPhase::Ended, { 150, 100 });
    EXPECT_EQ(brakeClicks, 1);
    EXPECT_EQ(brake->targetGraphic->tint, brake->normalColor);
}

TEST_F(EventSystemTest, HitsTheTopmostTargetAndPassesThroughTheRest)
{
    engine::UiRect* back = AddBox(nullptr, "Back", { 0, 0 }, { 400, 400 });
    back->gameObject().Add<engine::Image>();
    engine::UiRect* front = AddBox(nullptr, "Front", { 100, 100 }, { 100, 100 });
    auto* frontImage = front->gameObject().Add<engine::Image>();
    frontImage->color = glm::vec4(1, 1, 1, 0); // invisible areas still catch the finger
    engine::UiRect* label = AddBox(nullptr, "Label", { 100, 100 }, { 100, 100 });
    // The label is the last sibling and covers the same square as Front, so it would win the hit
    // at (150, 150) if it took rays.
    label->gameObject().Add<engine::Image>()->raycastTarget = false;
    // Raycast is asked directly here, without an input frame, so the event system has to process
    // the new elements first. The same is done again after Front is deactivated.
    engine::EventSystem::Process();

    struct Case {
        glm::vec2 at;
        const char* hit; // null: nothing
    };
    const Case cases[] = {
        // at            hit
        { { 150, 150 }, "Front" }, // later sibling on top; the label lets the finger through
        { { 50, 50 }, "Back" },
        { { 500, 500 }, nullptr },
    };
    for (const Case& c : cases) {
        engine::GameObject* hit = engine::EventSystem::Raycast(c.at);
        if (!c.hit) {
            EXPECT_EQ(hit, nullptr);
        } else {
            // A miss becomes the text "nothing", so a failing case prints a readable name instead
            // of dereferencing null.
            EXPECT_EQ(hit ? hit->Name() : std::string("nothing"), c.hit);
        }
    }
    front->gameObject().SetActive(false);
    engine::EventSystem::Process();
    EXPECT_EQ(engine::EventSystem::Raycast({ 150, 150 })->Name(), "Back") << "inactive elements are not hit";
}

TEST_F(EventSystemTest, AMaskClipsWhatItsChildrenCatch)
{
    engine::UiRect* window = AddBox(nullptr, "Window", { 0, 0 }, { 200, 200 });
    window->gameObject().Add<engine::Image>()->raycastTarget = false;
    window->gameObject().Add<engine::Mask>();
    // The child spans x 0 to 600 but its parent's mask ends at 200. Both probe points lie inside
    // the child's own box, so only the mask can explain why x = 150 hits and x = 400 does not.
    engine::UiRect* wide = AddBox(&window->gameObject(), "Wide", { 0, 0 }, { 600, 100 });
    wide->gameObject().Add<engine::Image>();
    engine::EventSystem::Process();
    EXPECT_NE(engine::EventSystem::Raycast({ 150, 50 }), nullptr);
    EXPECT_EQ(engine::EventSystem::Raycast({ 400, 50 }), nullptr) << "outside the mask";
}

TEST_F(EventSystemTest, PressesGoUpToTheFirstObjectThatHandlesThem)
{
    engine::UiRect* pedal = AddBox(nullptr, "Pedal", { 1000, 50 }, { 150, 200 });
    auto* probe = pedal->gameObject().Add<PressProbe>();
    // The pedal itself has no Image. The art stretches over it and catches the finger, but has no
    // press handler, so the press must climb to the parent's probe.
    engine::UiRect* art = AddRect(&pedal->gameObject(), "Art", { 0, 0 }, { 1, 1 }, { .5f, .5f }, { 0, 0 }, { 0, 0 });
    art->gameObject().Add<engine::Image>();

    Touch(3, TouchPhase::Began, { 1100, 100 });
    EXPECT_TRUE(probe->pressing);
    Idle(5);
    EXPECT_TRUE(probe->pressing) << "held across frames";
    // The finger leaves the pedal before lifting, which shows that the release goes to the object
    // that took the press and not to whatever lies under the finger.
    Touch(3, TouchPhase::Moved, { 10, 700 });
    Touch(3, TouchPhase::Ended, { 10, 700 });
    EXPECT_FALSE(probe->pressing) << "the release reaches it wherever the finger is";
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->ups, 1);
}

TEST_F(EventSystemTest, DraggingAScrollListCancelsTheButtonUnderTheFinger)
{
    engine::UiRect* view = AddBox(nullptr, "View", { 100, 100 }, { 300, 300 });
    view->gameObject().Add<engine::Image>();
    auto* scroll = view->gameObject().Add<engine::ScrollRect>();
    engine::UiRect* content
        = AddRect(&view->gameObject(), "Content", { 0, 1 }, { 1, 1 }, { .5f, 1 }, { 0, 0 }, { 0, 900 });
    scroll->content = content;
    scroll->horizontal = false;
    int clicks = 0;
    // The view's top edge is at y = 400 and the content hangs from it, so this row spans y 310 to
    // 390. The touches at y = 350 start on the button.
    engine::UiRect* row = AddRect(&content->gameObject(), "Row", { 0, 1 }, { 1, 1 }, { .5f, 1 }, { 0, -10 }, { 0, 80 });
    row->gameObject().Add<engine::Image>();
    auto* button = row->gameObject().Add<engine::Button>();
    button->onClick.Add([&] { ++clicks; });

    Tap({ 250, 350 });
    EXPECT_EQ(clicks, 1) << "a tap on a row clicks it";

    // The finger still goes down on the button, but its 100 units of upward travel hand the
    // gesture to the scroll list, which must also clear the pressed state.
    Drag({ 250, 350 }, { 250, 450 }, 5);
    EXPECT_EQ(clicks, 1) << "a drag scrolls instead of clicking";
    EXPECT_FALSE(button->isPressed());
    // The bound is half of the finger's travel, so the test does not depend on how much of the
    // movement the drag threshold takes up.
    EXPECT_GT(content->anchoredPosition().y, 50.0f);
}

TEST_F(EventSystemTest, AnEventTriggerHandsPressDragAndReleaseToActions)
{
    engine::UiRect* wheel = AddBox(nullptr, "Wheel", { 500, 100 }, { 200, 200 });
    wheel->gameObject().Add<engine::Image>();
    auto* trigger = wheel->gameObject().Add<engine::EventTrigger>();
    std::vector<std::string> seen;
    trigger->pointerDown.Add(
        [&](const engine::PointerEvent& e) { seen.push_back("down " + std::to_string(e.pointerId)); });
    trigger->drag.Add(
        [&](const engine::PointerEvent& e) { seen.push_back("drag " + std::to_string(int(e.position.x))); });
    trigger->pointerUp.Add([&](const engine::PointerEvent&) { seen.push_back("up"); });
    trigger->pointerClick.Add([&](const engine::PointerEvent&) { seen.push_back("click"); });

    // The moves are 5 and then 40 units from the start. The first leaves no entry, the second is
    // reported with its own position as "drag 640", and the release then gives "up" without
    // "click".
    Touch(1, TouchPhase::Began, { 600, 200 });
    Touch(1, TouchPhase::Moved, { 605, 200 }); // within the drag threshold
    Touch(1, TouchPhase::Moved, { 640, 200 });
    Touch(1, TouchPhase::Ended, { 640, 200 });
    std::vector<std::string> expected { "down 1", "drag 640", "up" };
    EXPECT_EQ(seen, expected) << "a drag is no click";
}

TEST_F(EventSystemTest, ActionsOfADestroyedOwnerDoNotRun)
{
    int clicks = 0;
    engine::Button* button = AddButton("Button", { 0, 0 }, { 100, 100 }, &clicks);
    engine::GameObject* owner = scene->CreateObject("Owner");
    auto* probe = owner->Add<PressProbe>();
    // The listener is tied to the probe as its owner. The lambda holds a raw pointer to that
    // probe, so running it after the owner is destroyed would write to a dead object.
    button->onClick.Add(*probe, [probe] { ++probe->downs; });
    engine::Scene::Destroy(owner);
    RunFrame();
    Tap({ 50, 50 });
    EXPECT_EQ(clicks, 1);
    // The entry of the destroyed owner is still counted. It is skipped when the event fires, not
    // taken out of the list by then.
    EXPECT_EQ(button->onClick.Count(), 2u);
}

} // namespace
