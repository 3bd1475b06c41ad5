/*
 * Checks how anchors, pivot, position and size place a rectangle on screen, and how the result
 * follows the window, the parent and the element's own transform. A table covers the placement at
 * several window sizes; the other tests change one thing at a time and read the corners again.
 * Layout values are in canvas units and corners in screen pixels, the two being linked by the
 * canvas scale. After a change of window or parent size, an event-system pass updates the layout
 * before the corners are read.
 */
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/ui/UiTestBase.h"

namespace {

using engine::UiRect;

struct LayoutCase {
    const char* name;
    int width, height; // window pixels
    // In canvas units. Where the anchors coincide, size is the element's size; where they are
    // apart, it is added to the distance between them. A bar stretched over 1280 units with size
    // -40 is 1240 wide.
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    // TopRightOnWidePhone, for example: the canvas is 1600 × 720, so the top-right corner is at
    // (1590, 710), or (2385, 1065) at a scale of 1.5. The size of 100 × 50 puts the bottom left at
    // (1490, 660), or (2235, 990).
    glm::vec2 expectedBottomLeft, expectedTopRight; // screen pixels
};

// The canvas is 720 units high whatever the window: 1280 × 720 draws 1:1, 1920 × 1080 at 1.5,
// and a 20:9 phone (2400 × 1080) at 1.5 with a 1600-unit-wide canvas.
// clang-format off
const LayoutCase kLayoutCases[] = {
    // name                   window      anchorMin     anchorMax     pivot         position       size          bottom left    top right
    { "CentredAt720",        1280, 720,  { .5f, .5f }, { .5f, .5f }, { .5f, .5f }, { 0, 0 },      { 200, 100 }, { 540, 310 },  { 740, 410 } },
    { "CentredAt1080",       1920, 1080, { .5f, .5f }, { .5f, .5f }, { .5f, .5f }, { 0, 0 },      { 200, 100 }, { 810, 465 },  { 1110, 615 } },
    { "CentredOnWidePhone",  2400, 1080, { .5f, .5f }, { .5f, .5f }, { .5f, .5f }, { 0, 0 },      { 200, 100 }, { 1050, 465 }, { 1350, 615 } },
    { "BottomLeftAt720",     1280, 720,  { 0, 0 },     { 0, 0 },     { 0, 0 },     { 20, 30 },    { 200, 100 }, { 20, 30 },    { 220, 130 } },
    { "BottomLeftAt1080",    1920, 1080, { 0, 0 },     { 0, 0 },     { 0, 0 },     { 20, 30 },    { 200, 100 }, { 30, 45 },    { 330, 195 } },
    { "TopRightOnWidePhone", 2400, 1080, { 1, 1 },     { 1, 1 },     { 1, 1 },     { -10, -10 },  { 100, 50 },  { 2235, 990 }, { 2385, 1065 } },
    { "CentrePivotTopLeft",  1920, 1080, { 0, 1 },     { 0, 1 },     { .5f, .5f }, { 100, -100 }, { 100, 100 }, { 75, 855 },   { 225, 1005 } },
    { "StretchedBarAt720",   1280, 720,  { 0, 0 },     { 1, 0 },     { .5f, 0 },   { 0, 0 },      { -40, 60 },  { 20, 0 },     { 1260, 60 } },
    { "StretchedBarWide",    2400, 1080, { 0, 0 },     { 1, 0 },     { .5f, 0 },   { 0, 0 },      { -40, 60 },  { 30, 0 },     { 2370, 90 } },
    { "FullScreenAt1080",    1920, 1080, { 0, 0 },     { 1, 1 },     { .5f, .5f }, { 0, 0 },      { 0, 0 },     { 0, 0 },      { 1920, 1080 } },
};
// clang-format on

class UiRectLayout : public testing_support::UiTestBase, public testing::WithParamInterface<LayoutCase> { };

TEST_P(UiRectLayout, PlacesTheRectangleOnScreen)
{
    const LayoutCase& c = GetParam();
    engine::Screen::SetWindowSize(c.width, c.height);
    UiRect* rect = AddRect(nullptr, "Element", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    // Applies the new window size to the canvas and its layout before the corners are read.
    engine::EventSystem::Process();
    auto corners = rect->WorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right.
    EXPECT_NEAR(corners[0].x, c.expectedBottomLeft.x, 0.01f);
    EXPECT_NEAR(corners[0].y, c.expectedBottomLeft.y, 0.01f);
    EXPECT_NEAR(corners[2].x, c.expectedTopRight.x, 0.01f);
    EXPECT_NEAR(corners[2].y, c.expectedTopRight.y, 0.01f);
    glm::vec2 middle = (c.expectedBottomLeft + c.expectedTopRight) * 0.5f;
    EXPECT_TRUE(rect->ContainsScreenPoint(middle));
    // One pixel beyond the top-right corner is already outside.
    EXPECT_FALSE(rect->ContainsScreenPoint(c.expectedTopRight + glm::vec2(1.0f)));
}

INSTANTIATE_TEST_SUITE_P(ThreeWindowSizes, UiRectLayout, testing::ValuesIn(kLayoutCases),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

class UiRectTest : public testing_support::UiTestBase { };

TEST_F(UiRectTest, FollowsTheWindowWhenItIsResized)
{
    // Placed while the window is still 1280 × 720, so the expected corner is reached only if the
    // resize is followed: (1280 - 10) * 1.5 = 1905 and (720 - 10) * 1.5 = 1065.
    UiRect* corner = AddRect(nullptr, "Corner", { 1, 1 }, { 1, 1 }, { 1, 1 }, { -10, -10 }, { 100, 50 });
    engine::Screen::SetWindowSize(1920, 1080);
    engine::EventSystem::Process();
    EXPECT_NEAR(corner->WorldCorners()[2].x, 1905.0f, 0.01f);
    EXPECT_NEAR(corner->WorldCorners()[2].y, 1065.0f, 0.01f);
    EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-6f);
}

TEST_F(UiRectTest, ChildrenArePlacedInTheirParentsRectangle)
{
    UiRect* panel = AddBox(nullptr, "Panel", { 100, 100 }, { 400, 200 });
    UiRect* child = AddRect(&panel->gameObject(), "Child", { 1, 1 }, { 1, 1 }, { 1, 1 }, { -10, -10 }, { 50, 20 });
    UiRect* filler = AddRect(&panel->gameObject(), "Filler", { 0, 0 }, { 1, 1 }, { .5f, .5f }, { 0, 0 }, { -20, -20 });
    // The panel's top-right corner is at (500, 300), and the child's pivot sits 10 units inside
    // it.
    EXPECT_NEAR(child->WorldCorners()[2].x, 490.0f, 0.01f);
    EXPECT_NEAR(child->WorldCorners()[2].y, 290.0f, 0.01f);
    EXPECT_EQ(filler->rect().size(), glm::vec2(380, 180));
    // The parent grows: the stretched child grows with it, the anchored one follows its corner.
    panel->SetSizeDelta({ 600, 300 });
    engine::EventSystem::Process();
    EXPECT_EQ(filler->rect().size(), glm::vec2(580, 280));
    // The panel keeps its left edge at 100 as it grows: 100 + 600 - 10 = 690.
    EXPECT_NEAR(child->WorldCorners()[2].x, 690.0f, 0.01f);
}

TEST_F(UiRectTest, ScaleAndRotationTurnAboutThePivot)
{
    UiRect* rect = AddRect(nullptr, "Spun", { .5f, .5f }, { .5f, .5f }, { .5f, .5f }, { 0, 0 }, { 200, 100 });
    rect->transform().SetLocalScale({ 2, 2, 1 });
    auto scaled = rect->WorldCorners();
    // The centre is at (640, 360). Doubled, the box is 400 × 200, so its left edge is at 440 and
    // its top at 460.
    EXPECT_NEAR(scaled[0].x, 440.0f, 0.01f);
    EXPECT_NEAR(scaled[2].y, 460.0f, 0.01f);
    rect->transform().SetLocalScale({ 1, 1, 1 });
    rect->transform().SetLocalRotation(engine::Math::Euler(0, 0, 90));
    // A quarter turn counter-clockwise: the 200 × 100 box stands 100 wide and 200 high.
    EXPECT_TRUE(rect->ContainsScreenPoint({ 640, 450 }));
    // This point lies inside the unturned box, which reaches x 740, but outside the turned one,
    // which ends at 690.
    EXPECT_FALSE(rect->ContainsScreenPoint({ 730, 360 }));
    rect->transform().SetLocalScale({ 0, 0, 1 });
    EXPECT_FALSE(rect->ContainsScreenPoint({ 640, 360 })) << "a scale of 0 hides the element from the pointer";
}

TEST_F(UiRectTest, MovingTheTransformMovesTheAnchoredPosition)
{
    UiRect* rect = AddRect(nullptr, "Button", { 0, 0 }, { 0, 0 }, { .5f, .5f }, { 100, 100 }, { 80, 40 });
    glm::vec3 local = rect->transform().localPosition();
    // A move made on the transform must be carried into the anchored position: 100 - 17.7 = 82.3.
    // Otherwise the next layout pass would put the element back.
    rect->transform().SetLocalPosition(local + glm::vec3(-17.7f, 0, 0));
    EXPECT_NEAR(rect->anchoredPosition().x, 82.3f, 1e-4f);
    EXPECT_NEAR(rect->anchoredPosition().y, 100.0f, 1e-4f);
    engine::EventSystem::Process();
    EXPECT_NEAR(rect->transform().localPosition().x, local.x - 17.7f, 1e-4f) << "the layout keeps the move";
    rect->SetAnchoredPosition({ 0, -450 });
    // The other direction: the anchored y goes from 100 to -450, so the local y drops by 550.
    EXPECT_NEAR(rect->transform().localPosition().y, local.y - 550.0f, 1e-4f);
}

TEST_F(UiRectTest, SizesCanBeSetKeepingTheAnchors)
{
    UiRect* bar = AddRect(nullptr, "Bar", { 0, 0 }, { 1, 0 }, { .5f, 0 }, { 0, 0 }, { 0, 60 });
    // The anchors span the canvas width of 1280, so a width of 600 is stored as a size delta of
    // 600 - 1280 = -680.
    bar->SetSizeWithCurrentAnchors(UiRect::Axis::Horizontal, 600);
    EXPECT_FLOAT_EQ(bar->rect().width, 600.0f);
    EXPECT_FLOAT_EQ(bar->sizeDelta().x, -680.0f);
    bar->SetSize({ 400, 30 });
    EXPECT_EQ(bar->rect().size(), glm::vec2(400, 30));
    EXPECT_EQ(bar->anchorMax(), glm::vec2(1, 0));
}

} // namespace
