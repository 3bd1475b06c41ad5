/*
 * Checks the user interface at three levels: canvas scaling and stacking in a test scene, a
 * template holding the kinds of elements, and the whole program run as a separate process. In the
 * scene tests EventSystem::Process has to run after a change before sizes or hits are read. The
 * program tests judge the exit status and output, or a screenshot whose pixels are sampled. Each
 * program run gets its own temporary data directory.
 */
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiTestBase.h"
#include "support/Picture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

class CanvasTest : public testing_support::UiTestBase { };

TEST_F(CanvasTest, IsSevenHundredTwentyUnitsHighOnEveryScreen)
{
    struct Case {
        int width, height;
        float scale, unitsWide;
    };
    // The scale is the window's height over 720 and the width is divided by it. For 2400 × 1080
    // that is 1080 / 720 = 1.5 and 2400 / 1.5 = 1600 units.
    const Case cases[] = {
        // window        scale  units wide
        { 1280, 720, 1.0f, 1280.0f },
        { 1920, 1080, 1.5f, 1280.0f },
        { 2400, 1080, 1.5f, 1600.0f },
        { 800, 480, 2.0f / 3.0f, 1200.0f },
    };
    for (const Case& c : cases) {
        engine::Screen::SetWindowSize(c.width, c.height);
        engine::EventSystem::Process();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->size().x, c.unitsWide, 1e-3f);
        EXPECT_NEAR(canvas->size().y, 720.0f, 1e-3f);
        // Corner 2 is the one farthest from the origin. It lies at the window's size in pixels,
        // not in canvas units.
        EXPECT_EQ(canvasObject->Get<engine::UiRect>()->WorldCorners()[2], glm::vec3(c.width, c.height, 0));
    }
}

TEST_F(CanvasTest, HigherSortingOrdersDrawAndCatchOnTop)
{
    engine::GameObject* overlay = scene->CreateObject("AdOverlay");
    overlay->Add<engine::UiRect>();
    auto* top = overlay->Add<engine::Canvas>();
    top->sortingOrder = 10;
    // Anchored from 0 to 1 with no size of its own, the blocker fills its whole canvas and so
    // covers the button.
    AddRect(overlay, "Blocker", { 0, 0 }, { 1, 1 }, { .5f, .5f }, { 0, 0 }, { 0, 0 })
        ->gameObject()
        .Add<engine::Image>();
    AddBox(nullptr, "Button", { 0, 0 }, { 100, 100 })->gameObject().Add<engine::Image>();
    engine::EventSystem::Process();
    EXPECT_EQ(engine::EventSystem::Raycast({ 50, 50 })->Name(), "Blocker");
    // Only the order changes, so the different hit below comes from sorting and not from the order
    // of creation.
    top->sortingOrder = -1;
    engine::EventSystem::Process();
    EXPECT_EQ(engine::EventSystem::Raycast({ 50, 50 })->Name(), "Button");
}

TEST_F(CanvasTest, TheCheckTemplateHoldsEveryKindOfElement)
{
    // Capturing starts before the template loads, so complaints from loading, cloning and the
    // first frame all count.
    engine::LogCapture capture;
    engine::GameObject* original = engine::Templates::Load("Checks/RenderUi");
    ASSERT_NE(original, nullptr);
    engine::GameObject* ui = scene->Clone(*original, nullptr, true);
    RunFrame();
    engine::EventSystem::Process();
    EXPECT_EQ(capture.Count("scene:"), 0u) << "the document loads cleanly";
    EXPECT_EQ(capture.Count("ui:"), 0u);

    auto* gauge = ui->Find("Gauge/Radial")->Get<engine::Image>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.3f);
    EXPECT_EQ(gauge->type, engine::Image::Type::Filled);
    EXPECT_NE(ui->Find("Rich")->Get<engine::Text>()->text.find("€"), std::string::npos);
    EXPECT_NE(ui->Find("Button")->Get<engine::Button>(), nullptr);
    EXPECT_TRUE(ui->Find("Toggle")->Get<engine::Toggle>()->isOn());
    EXPECT_FLOAT_EQ(ui->Find("Slider")->Get<engine::Slider>()->value(), 0.6f);
    auto* scroll = ui->Find("ScrollView")->Get<engine::ScrollRect>();
    ASSERT_TRUE(scroll->content);
    EXPECT_EQ(scroll->content->transform().childCount(), 8u);

    engine::UiDrawList list;
    engine::UiMeshBuilder(list).Build(engine::EventSystem::frame());
    EXPECT_GT(list.indices.size(), 300u);
    // Few commands for many indices show that elements are drawn together. The mask needs a
    // separate draw.
    EXPECT_LE(list.commands.size(), 4u) << "the masked list and the rest";

    // The rows under the list's mask are tappable only where the list shows them.
    Tap({ 1280 - 40 - 190, 720 - 100 - 8 - 40 });
    int clicks = 0;
    // Added after the first tap, so that one is not counted. The next tap hits the same point,
    // (1050, 572) with y counted from the bottom.
    ui->Find("ScrollView/Viewport/Content/Row1")->Get<engine::Button>()->onClick.Add([&] { ++clicks; });
    Tap({ 1280 - 40 - 190, 720 - 100 - 8 - 40 });
    EXPECT_EQ(clicks, 1);
    // At y = 110 this lies below the visible list, so the count stays at 1.
    Tap({ 1280 - 40 - 190, 720 - 100 - 480 - 30 });
    EXPECT_EQ(clicks, 1);
}

TEST(CanvasProgram, TheUiCheckSceneRunsHeadless)
{
    testing_support::TempDir data;
    auto run = testing_support::RunLonghaul(
        "--headless --scene UiCheck --frames 30 --data-dir '" + data.Path().string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("ui:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("RenderUi.json"), std::string::npos) << "the document loads without complaints:\n"
                                                                   << run.output;
    // Needed beside the checks for absent text, which an empty output would also pass.
    EXPECT_NE(run.output.find("UiCheck is active"), std::string::npos) << run.output;
}

// The ranges fit the amount's colour #66FF29, which is (102, 255, 41), and leave room for blended
// edges. White fails on red and blue, and this green fails IsWhite, so no pixel counts as both.
bool IsActiveGreen(glm::ivec3 c) { return c.g > 200 && c.r > 60 && c.r < 150 && c.b < 90; }
bool IsWhite(glm::ivec3 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// The interface alone, and drawn over the lit 3D check scene.
class CanvasPicture : public testing::TestWithParam<const char*> { };

TEST_P(CanvasPicture, ShowsTheGaugeAndTheColouredText)
{
    if (testing_support::kSanitized)
        GTEST_SKIP()
            << "the software GL driver is too slow under the address sanitizer; the plain build checks the picture";
    testing_support::TempDir data;
    std::string shot = (data / "ui.png").string();
    auto run = testing_support::RunLonghaul(std::string("--offscreen --scene ") + GetParam()
        + " --frames 10 --width 1280 --height 720 --screenshot '" + shot + "' --data-dir '" + data.Path().string()
        + "'");
    // Stops here on failure, since without a picture the checks below would say nothing.
    ASSERT_EQ(run.status, 0) << "the offscreen run must work on this machine:\n" << run.output;
    testing_support::Picture picture;
    ASSERT_TRUE(picture.Load(shot)) << run.output;
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    // The gauge: a ring around (130, 530), filled 0.3 clockwise from the bottom, i.e. 108°.
    const glm::vec2 centre(130, 530);
    const float radius = 79.0f;
    struct Probe {
        float turned; // degrees clockwise from the bottom
        bool filled;
    };
    // The fill ends at 108°, so the probes at 100° and 116° stay 8° clear of the edge on either
    // side.
    const Probe probes[]
        = { { 10, true }, { 54, true }, { 100, true }, { 116, false }, { 200, false }, { 340, false } };
    for (const Probe& probe : probes) {
        // Angles run anticlockwise from the right with y upwards, so the bottom is -90° and
        // turning clockwise subtracts. A quarter turn gives -180°, the left side of the ring.
        float angle = (-90.0f - probe.turned) * 3.14159265f / 180.0f;
        glm::ivec3 c = picture.Rgb(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
        EXPECT_EQ(IsActiveGreen(c), probe.filled) << probe.turned << "° reads " << c.r << "," << c.g << "," << c.b;
        if (!probe.filled) {
            EXPECT_GT(c.r, 30) << "the empty part shows the dim track";
        }
    }

    // "Balance: <color=#66FF29FF>€ 12.500</color>": white label, green amount, on one line.
    int whiteInLabel = 0, greenInLabel = 0, greenInAmount = 0;
    // Label and amount are counted in separate column ranges with a gap from 410 to 425 between
    // them. No green in the label shows that the colour tag does not reach back over the text
    // before it.
    for (float x = 262; x < 410; x += 1)
        for (float y = 585; y < 615; y += 1) {
            whiteInLabel += IsWhite(picture.Rgb(x, y));
            greenInLabel += IsActiveGreen(picture.Rgb(x, y));
        }
    for (float x = 425; x < 590; x += 1)
        for (float y = 585; y < 615; y += 1)
            greenInAmount += IsActiveGreen(picture.Rgb(x, y));
    EXPECT_GT(whiteInLabel, 100);
    EXPECT_EQ(greenInLabel, 0);
    EXPECT_GT(greenInAmount, 100);
}

// The same probes run for both scenes, so the interface must look alike with and without a 3D
// scene behind it.
INSTANTIATE_TEST_SUITE_P(Scenes, CanvasPicture, testing::Values("UiCheck", "RenderCheck"));

} // namespace
