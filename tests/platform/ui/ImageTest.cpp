/*
 * Checks the mesh that an Image produces for filled, sliced and tinted drawing. The fixture owns
 * one image and one draw list; a test changes the image, calls Draw and then inspects the vertices
 * and indices. Positions are in screen units, with the image centred on (640, 360).
 */
#include "platform/ui/Image.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiTestBase.h"

namespace {

using engine::Image;

/// The fuel gauge "UI/DashBoard/Fuel/Radial": a 200-unit ring at the screen's centre.
class ImageTest : public testing_support::UiTestBase {
protected:
    ImageTest()
    {
        engine::UiRect* rect
            = AddRect(nullptr, "Radial", { .5f, .5f }, { .5f, .5f }, { .5f, .5f }, { 0, 0 }, { 200, 200 });
        image = rect->gameObject().Add<Image>();
        image->sprite = engine::Sprites::Get("Ring");
    }
    // Processes the events first, because the builder works from the event system's frame. The
    // builder is a temporary, but the returned reference stays valid since the list belongs to the
    // fixture.
    const engine::UiDrawList& Draw()
    {
        engine::EventSystem::Process();
        engine::UiMeshBuilder(list).Build(engine::EventSystem::frame());
        return list;
    }

    Image* image = nullptr;
    engine::UiDrawList list;
};

TEST_F(ImageTest, ARadialGaugeAtThreeTenthsCovers108Degrees)
{
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    image->fillOrigin = 0;
    image->SetFillAmount(0.3f);
    const engine::UiDrawList& drawn = Draw();
    ASSERT_FALSE(drawn.indices.empty());
    glm::vec2 centre(640, 360);
    float minAngle = 1e9f, maxAngle = -1e9f;
    for (uint32_t index : drawn.indices) {
        glm::vec2 p = drawn.vertices[index].position;
        // The centre vertex has no direction. With an angle of 0 it would count as turned by 270
        // degrees and spoil the maximum.
        if (glm::length(p - centre) < 1e-3f) continue;
        // Clockwise from the bottom: measure how far each rim point has turned.
        float angle = std::atan2(p.y - centre.y, p.x - centre.x) * engine::Math::kRad2Deg;
        // The end of the sweep lies at 162 degrees, and -90 - 162 + 720 = 468 wraps to the
        // expected 108.
        float turned = std::fmod(-90.0f - angle + 720.0f, 360.0f);
        minAngle = std::min(minAngle, turned);
        maxAngle = std::max(maxAngle, turned);
    }
    EXPECT_NEAR(minAngle, 0.0f, 0.01f);
    EXPECT_NEAR(maxAngle, 108.0f, 0.01f);
}

TEST_F(ImageTest, FillAmountStaysBetweenZeroAndOne)
{
    image->SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-2.0f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
    image->SetFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
    image->type = Image::Type::Filled;
    image->SetFillAmount(0.0f);
    EXPECT_TRUE(Draw().indices.empty()) << "an empty gauge draws nothing";
}

TEST_F(ImageTest, ASlicedPanelKeepsItsCorners)
{
    image->sprite = engine::Sprites::Get("RoundedPanel");
    image->type = Image::Type::Sliced;
    image->rectTransform()->SetSizeDelta({ 400, 100 });
    const engine::UiDrawList& drawn = Draw();
    // A sliced image is a grid of nine patches, each made of two triangles with six indices.
    EXPECT_EQ(drawn.indices.size(), 9u * 6u);
    float smallestX = 1e9f;
    // The panel is 400 wide around x = 640, so its left edge is at 440. The smallest x beyond that
    // edge is where the left border ends.
    for (const auto& v : drawn.vertices)
        if (v.position.x > 440.0f + 1e-3f) smallestX = std::min(smallestX, v.position.x);
    EXPECT_NEAR(smallestX, 440.0f + 24.0f, 1e-3f) << "the 24-pixel border is not stretched";
}

TEST_F(ImageTest, ColourAndTintMultiply)
{
    image->color = glm::vec4(1, 1, 1, 150 / 255.0f); // a locked card's picture
    image->tint = glm::vec4(0.5f, 0.5f, 0.5f, 1);
    const engine::UiDrawList& drawn = Draw();
    ASSERT_FALSE(drawn.vertices.empty());
    // Half of 255 is 127.5 and rounds up to 128, while the alpha keeps its 150 because the tint's
    // alpha is 1.
    EXPECT_EQ(drawn.vertices[0].color, glm::u8vec4(128, 128, 128, 150));
}

} // namespace
