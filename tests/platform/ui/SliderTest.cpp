/*
 * Checks that a slider turns presses and drags into a value, keeps that value in its range,
 * reports changes and moves its fill and handle to match. The fixture builds the slider and
 * records each reported value in a list, so a test can check both the value and how often it was
 * announced. Fill and handle are placed through their anchors, which are fractions of the area
 * they share.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/UiTestBase.h"

namespace {

using engine::TouchPhase;

/// A sound-volume slider 400 units long at (100, 100), with a fill and a handle.
class SliderTest : public testing_support::UiTestBase {
protected:
    SliderTest()
    {
        engine::UiRect* rect = AddBox(nullptr, "Slider", { 100, 100 }, { 400, 40 });
        rect->gameObject().Add<engine::Image>();
        engine::UiRect* area
            = AddRect(&rect->gameObject(), "Fill Area", { 0, 0 }, { 1, 1 }, { .5f, .5f }, { 0, 0 }, { 0, 0 });
        fill = AddRect(&area->gameObject(), "Fill", { 0, 0 }, { 1, 1 }, { .5f, .5f }, { 0, 0 }, { 0, 0 });
        fill->gameObject().Add<engine::Image>();
        // Both x anchors start at 0 and move together with the value, so the handle keeps its
        // width of 20.
        handle = AddRect(&area->gameObject(), "Handle", { 0, 0 }, { 0, 1 }, { .5f, .5f }, { 0, 0 }, { 20, 0 });
        slider = rect->gameObject().Add<engine::Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->SetValueWithoutNotify(0.0f);
        // Added after the starting value is set, so the list holds just what a test causes.
        slider->onValueChanged.Add([this](float v) { changes.push_back(v); });
    }

    engine::Slider* slider = nullptr;
    engine::UiRect* fill = nullptr;
    engine::UiRect* handle = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, FollowsThePressAndTheDrag)
{
    Touch(1, TouchPhase::Began, { 200, 120 });
    // The bar starts at x 100 and is 400 long: (200 - 100) / 400 = 0.25. The move to 402 gives 302
    // / 400 = 0.755.
    EXPECT_NEAR(slider->value(), 0.25f, 1e-5f) << "a press sets the value at once";
    Touch(1, TouchPhase::Moved, { 402, 130 }); // under the drag threshold from the last point, still followed
    EXPECT_NEAR(slider->value(), 0.755f, 1e-5f);
    Touch(1, TouchPhase::Moved, { 900, 500 });
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "beyond the end it stops at the maximum";
    Touch(1, TouchPhase::Ended, { 900, 500 });
    // One report for the press and one for each move; the release at the same point adds none.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FLOAT_EQ(changes.back(), 1.0f);
    EXPECT_EQ(fill->anchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(handle->anchorMin().x, 1.0f);
}

TEST_F(SliderTest, ClampsRoundsAndReportsOnlyChanges)
{
    struct Case {
        float minValue, maxValue;
        bool whole;
        float set, expected;
    };
    const Case cases[] = {
        // min  max   whole  set    expected
        { 0, 1, false, 1.15f, 1.0f }, // a loading bar pushed past full
        { 0, 1, false, -0.5f, 0.0f }, { -0.5f, 0.5f, false, 0.25f, 0.25f }, // a sensitivity range around 0
        { 0, 10, true, 3.6f, 4.0f }, { 10, 0, false, 12.0f, 10.0f }, // reversed range
    };
    // The cases share one slider, so each sets all three range fields before its value.
    for (const Case& c : cases) {
        slider->minValue = c.minValue;
        slider->maxValue = c.maxValue;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.set;
    }
    // Forgets the reports of the loop, so that the list shows only the two calls below.
    changes.clear();
    slider->SetValue(slider->value());
    slider->SetValue(std::nanf(""));
    EXPECT_TRUE(changes.empty()) << "no change, no report; NaN is ignored";
}

TEST_F(SliderTest, TheFillShowsTheValue)
{
    slider->SetValue(0.65f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.65f);
    EXPECT_NEAR(fill->WorldCorners()[2].x, 100.0f + 0.65f * 400.0f, 1e-3f);
    slider->direction = engine::Slider::Direction::RightToLeft;
    slider->SetValue(0.25f);
    // From right to left the fill hangs on the right end: its left edge is at 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
}

TEST_F(SliderTest, ADisabledSliderDoesNotMove)
{
    slider->SetInteractable(false);
    // On an enabled slider this drag would end at (450 - 100) / 400 = 0.875.
    Drag({ 150, 120 }, { 450, 120 }, 4);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(changes.empty());
}

} // namespace
