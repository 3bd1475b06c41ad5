#include "platform/ui/Canvas.h"

#include <cstdio>
#include <sys/wait.h>

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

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
#include "support/TempDir.h"

namespace {

class CanvasTest : public testing_support::UiTestBase {
protected:
    ~CanvasTest() override { engine::Templates::Clear(); }
};

TEST_F(CanvasTest, IsSevenHundredTwentyUnitsHighOnEveryScreen)
{
    struct Case {
        int width, height;
        float scale, unitsWide;
    };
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
        EXPECT_EQ(canvasObject->Get<engine::UiRect>()->WorldCorners()[2], glm::vec3(c.width, c.height, 0));
    }
}

TEST_F(CanvasTest, HigherSortingOrdersDrawAndCatchOnTop)
{
    engine::GameObject* overlay = scene->CreateObject("AdOverlay");
    overlay->Add<engine::UiRect>();
    auto* top = overlay->Add<engine::Canvas>();
    top->sortingOrder = 10;
    AddRect(overlay, "Blocker", { 0, 0 }, { 1, 1 }, { .5f, .5f }, { 0, 0 }, { 0, 0 })
        ->gameObject()
        .Add<engine::Image>();
    AddBox(nullptr, "Button", { 0, 0 }, { 100, 100 })->gameObject().Add<engine::Image>();
    engine::EventSystem::Process();
    EXPECT_EQ(engine::EventSystem::Raycast({ 50, 50 })->Name(), "Blocker");
    top->sortingOrder = -1;
    engine::EventSystem::Process();
    EXPECT_EQ(engine::EventSystem::Raycast({ 50, 50 })->Name(), "Button");
}

TEST_F(CanvasTest, TheCheckTemplateHoldsEveryKindOfElement)
{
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
    EXPECT_LE(list.commands.size(), 4u) << "the masked list and the rest";

    // The rows under the list's mask are tappable only where the list shows them.
    Tap({ 1280 - 40 - 190, 720 - 100 - 8 - 40 });
    int clicks = 0;
    ui->Find("ScrollView/Viewport/Content/Row1")->Get<engine::Button>()->onClick.Add([&] { ++clicks; });
    Tap({ 1280 - 40 - 190, 720 - 100 - 8 - 40 });
    EXPECT_EQ(clicks, 1);
    Tap({ 1280 - 40 - 190, 720 - 100 - 480 - 30 });
    EXPECT_EQ(clicks, 1);
}

/// Runs the program; returns its exit status and fills `output`.
int RunLonghaul(const std::string& arguments, std::string& output)
{
    std::string command = std::string("'") + LONGHAUL_BINARY + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CanvasProgram, TheUiCheckSceneRunsHeadless)
{
    testing_support::TempDir data;
    std::string output;
    EXPECT_EQ(
        RunLonghaul("--headless --scene UiCheck --frames 30 --data-dir '" + data.Path().string() + "'", output), 0)
        << output;
    EXPECT_EQ(output.find("ui:"), std::string::npos) << output;
    EXPECT_EQ(output.find("RenderUi.json"), std::string::npos) << "the document loads without complaints:\n" << output;
    EXPECT_NE(output.find("UiCheck is active"), std::string::npos) << output;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    /// The pixel at canvas units (x right, y up from the bottom) on a 1280 × 720 picture.
    glm::ivec3 At(float x, float y) const
    {
        int px = static_cast<int>(x), py = height - 1 - static_cast<int>(y);
        size_t at = (static_cast<size_t>(py) * width + px) * 3;
        return { rgb[at], rgb[at + 1], rgb[at + 2] };
    }
};

bool IsActiveGreen(glm::ivec3 c) { return c.g > 200 && c.r > 60 && c.r < 150 && c.b < 90; }
bool IsWhite(glm::ivec3 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

TEST(CanvasProgram, DrawsTheGaugeAndTheColouredTextOffscreen)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the software GL driver is too slow and leaks under the address sanitizer; the plain build checks "
                    "the picture";
#endif
    testing_support::TempDir data;
    std::string shot = (data / "ui.png").string();
    std::string output;
    ASSERT_EQ(RunLonghaul("--offscreen --scene UiCheck --frames 10 --width 1280 --height 720 --screenshot '" + shot
                      + "' --data-dir '" + data.Path().string() + "'",
                  output),
        0)
        << "the offscreen run must work on this machine:\n"
        << output;
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &picture.width, &picture.height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << output;
    picture.rgb.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    // The gauge: a ring around (130, 530), filled 0.3 clockwise from the bottom, i.e. 108°.
    const glm::vec2 centre(130, 530);
    const float radius = 79.0f;
    struct Probe {
        float turned; // degrees clockwise from the bottom
        bool filled;
    };
    const Probe probes[]
        = { { 10, true }, { 54, true }, { 100, true }, { 116, false }, { 200, false }, { 340, false } };
    for (const Probe& probe : probes) {
        float angle = (-90.0f - probe.turned) * 3.14159265f / 180.0f;
        glm::ivec3 c = picture.At(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
        EXPECT_EQ(IsActiveGreen(c), probe.filled) << probe.turned << "° reads " << c.r << "," << c.g << "," << c.b;
        if (!probe.filled) {
            EXPECT_GT(c.r, 30) << "the empty part shows the dim track";
        }
    }

    // "Balance: <color=#66FF29FF>€ 12.500</color>": white label, green amount, on one line.
    int whiteInLabel = 0, greenInLabel = 0, greenInAmount = 0;
    for (float x = 262; x < 410; x += 1)
        for (float y = 585; y < 615; y += 1) {
            whiteInLabel += IsWhite(picture.At(x, y));
            greenInLabel += IsActiveGreen(picture.At(x, y));
        }
    for (float x = 425; x < 590; x += 1)
        for (float y = 585; y < 615; y += 1)
            greenInAmount += IsActiveGreen(picture.At(x, y));
    EXPECT_GT(whiteInLabel, 100);
    EXPECT_EQ(greenInLabel, 0);
    EXPECT_GT(greenInAmount, 100);
}

} // namespace
