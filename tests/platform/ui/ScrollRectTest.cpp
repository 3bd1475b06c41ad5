/*
 * Drives a vertical list with simulated touches, wheel turns and idle frames, and checks where its
 * content ends up. The fixture builds the viewport, the mask and the content, and the tests read
 * the content's anchored position: 0 is the top of the list and larger values lie further down.
 * With 1200 units of rows in a 300-unit viewport, the far end is at 900.
 */
#include "platform/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UiTestBase.h"

namespace {

using engine::ScrollRect;
using engine::TouchPhase;

/// A job list: a 300-unit viewport at (100, 100) showing 1200 units of rows, top-anchored.
class ScrollRectTest : public testing_support::UiTestBase {
protected:
    ScrollRectTest()
    {
        engine::UiRect* view = AddBox(nullptr, "ScrollView", { 100, 100 }, { 400, 300 });
        view->gameObject().Add<engine::Image>();
        view->gameObject().Add<engine::Mask>();
        scroll = view->gameObject().Add<ScrollRect>();
        // Anchors and pivot sit at the top edge, so a positive y moves the content up and brings
        // lower rows into view.
        content = AddRect(&view->gameObject(), "Content", { 0, 1 }, { 1, 1 }, { .5f, 1 }, { 0, 0 }, { 0, 1200 });
        scroll->content = content;
        scroll->horizontal = false;
    }
    float Y() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    engine::UiRect* content = nullptr;
};

TEST_F(ScrollRectTest, KeepsGlidingAfterAFlingAndSlowsDown)
{
    // The finger stays down after this drag, so the position can be checked before the release
    // starts the glide.
    Drag({ 300, 150 }, { 300, 350 }, 5, 1, false); // 40 units a frame
    EXPECT_NEAR(Y(), 200.0f, 0.5f) << "the content follows the finger";
    Touch(1, TouchPhase::Ended, { 300, 350 });
    float speed = scroll->velocity().y;
    EXPECT_GT(speed, 500.0f) << "the fling leaves it moving up";
    float before = Y();
    Idle(10);
    EXPECT_GT(Y(), before + 50.0f) << "it glides on";
    EXPECT_LT(scroll->velocity().y, speed) << "and slows down";
    Idle(600);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f)) << "and stops";
    EXPECT_LE(Y(), 900.0f + 0.5f) << "not past the end of the list";
}

TEST_F(ScrollRectTest, GlidesWhileTheGameIsPaused)
{
    // The time scale is global, so it is set back to 1 at the end for the tests that follow.
    engine::Time::SetScale(0.0f);
    Drag({ 300, 150 }, { 300, 300 }, 5);
    float stopped = Y();
    Idle(10);
    EXPECT_GT(Y(), stopped) << "menus open with the time scale at 0";
    engine::Time::SetScale(1.0f);
}

TEST_F(ScrollRectTest, PulledPastTheTopItSpringsBack)
{
    Drag({ 300, 300 }, { 300, 150 }, 5);
    EXPECT_LT(Y(), 0.0f) << "it may be pulled past the top";
    EXPECT_GT(Y(), -150.0f) << "but less than the finger moved";
    Idle(120);
    EXPECT_NEAR(Y(), 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEnds)
{
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({ 300, 300 }, { 300, 150 }, 5);
    EXPECT_NEAR(Y(), 0.0f, 1e-3f);
    // Each drag moves 280 units within the viewport; four make 1120, more than the 900 there are
    // to scroll.
    Drag({ 300, 110 }, { 300, 390 }, 2);
    Drag({ 300, 110 }, { 300, 390 }, 2);
    Drag({ 300, 110 }, { 300, 390 }, 2);
    Drag({ 300, 110 }, { 300, 390 }, 2);
    Idle(200);
    EXPECT_NEAR(Y(), 900.0f, 1e-3f);
}

TEST_F(ScrollRectTest, TheWheelScrollsUnderTheMouse)
{
    InputFrame([] {
        engine::Input::InjectMouseMove({ 300, 200 });
        engine::Input::InjectScroll({ 0, -3 }); // towards the player: further down the list
    });
    EXPECT_NEAR(Y(), 3 * scroll->scrollSensitivity, 1e-3f);
    InputFrame([] {
        // The viewport spans x from 100 to 500, so 900 is outside it.
        engine::Input::InjectMouseMove({ 900, 200 });
        engine::Input::InjectScroll({ 0, -3 });
    });
    EXPECT_NEAR(Y(), 3 * scroll->scrollSensitivity, 1e-3f) << "the mouse is not over the list";
}

TEST_F(ScrollRectTest, SettingTheContentBackToTheTopHolds)
{
    Drag({ 300, 150 }, { 300, 350 }, 5);
    content->SetAnchoredPosition({ 0, 0 });
    // Drops the speed left by the fling, which would otherwise carry the content away from the top
    // again.
    scroll->StopMovement();
    Idle(30);
    EXPECT_NEAR(Y(), 0.0f, 1e-3f);
}

} // namespace
