/*
 * Checks that CataloguePictures turns a model template into a named sprite and leaves the lighting
 * of the surrounding scene as it was. The base fixture builds scenes from JSON without a window;
 * the derived one adds an offscreen window and a renderer for the tests that really draw. A test
 * builds a scene and runs a frame so that the component starts, then asks for a picture or lets
 * the frames produce them. Results are read back from the sprite registry, the captured log and
 * the component's count. The temporary stage goes only at the end of a frame, so its absence is
 * checked after one more.
 */
#include "garage/CataloguePictures.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "garage/TruckList.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Sprites.h"

#include "support/OffscreenWindow.h"

namespace game {
namespace {

// A world with its own low evening sun, fog and dark ambient light: none of it may reach the
// pictures, and all of it must be back afterwards.
const char* const kWorld = R"([
    {"name": "WorldSun", "rotation": [5, 0, 0], "components": [{"type": "Light", "intensity": 0.2,
        "color": [1, 0.3, 0.1, 1]}]},
    {"name": "Pictures", "components": [{"type": "CataloguePictures", "catalogue": "Missing/Catalogue",
        "width": 160, "height": 100, "backdrop": [0.2, 0.4, 0.6, 1]}]}
])";

class CataloguePicturesTest : public testing_support::RenderTestScene {
protected:
    // The models' layers by name, as the game has them.
    CataloguePicturesTest() { engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json")); }

    // Looks the component up afresh on each call. Build must first have made a scene with an
    // object called "Pictures" that carries it.
    CataloguePictures* Pictures() { return scene->Find("Pictures")->Get<CataloguePictures>(); }
};

TEST_F(CataloguePicturesTest, HeadlessMakesNoPictureAndNoNoise)
{
    // Opened before Build, so anything logged while the scene loads and starts counts as noise
    // too.
    engine::LogCapture capture;
    Build(kWorld);
    RunFrame();
    EXPECT_FALSE(Pictures()->RenderPicture("Traffic/Truck", "Catalogue/HeadlessTruck"));
    EXPECT_EQ(Pictures()->Rendered(), 0);
    EXPECT_EQ(capture.Lines().size(), 0u);
    EXPECT_EQ(engine::Sprites::Get("Catalogue/HeadlessTruck"), nullptr);
}

TEST_F(CataloguePicturesTest, HugePicturesAreCutWithOneLine)
{
    engine::LogCapture capture;
    // Only the width is over the limit, which shows that each side is cut by itself: 100000 x 100
    // becomes 2048 x 100.
    auto roots = Build(R"([{"name": "Pictures", "components": [{"type": "CataloguePictures",
        "catalogue": "Missing/Catalogue", "width": 100000, "height": 100}]}])");
    RunFrame();
    EXPECT_EQ(Pictures()->width, CataloguePictures::kMostPixels);
    EXPECT_EQ(Pictures()->height, 100);
    EXPECT_EQ(capture.Count("garage: Pictures: picture size 100000 x 100 is cut to at most 2048"), 1u);
    // The total equals the count above, so the missing catalogue adds no line of its own here.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

/// The pictures on a real (offscreen) GL context in this process.
class CataloguePicturesDrawTest : public CataloguePicturesTest {
protected:
    // The window comes first because the renderer needs its GL context. If this skips or an
    // assertion fails, the test body does not run.
    void SetUp() override
    {
        if (testing_support::kSanitized) GTEST_SKIP() << testing_support::kNoGlUnderSanitizers;
        window = testing_support::OpenTestWindow();
        ASSERT_NE(window, nullptr);
        renderer = std::make_unique<engine::SceneRenderer>();
    }
    // Takes things down in reverse, with the window and its context last. It also runs after a
    // skipped SetUp, when both pointers are null and reset does nothing.
    void TearDown() override
    {
        renderer.reset();
        scene = std::make_unique<engine::Scene>("Test"); // meshes go while the context lives
        window.reset();
    }

    // Declared before the renderer, so it would also be destroyed after it, as members go in
    // reverse order.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::SceneRenderer> renderer;
};

TEST_F(CataloguePicturesDrawTest, DrawsTheModelBeforeTheBackdrop)
{
    Build(kWorld);
    // Fog and ambient light are set to values that can be recognised at the end of the test, where
    // they must read the same again.
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetAmbientLight({ 0.05f, 0.05f, 0.1f, 1.0f });
    RunFrame();
    // Starts after the first frame, so only lines logged by the drawing itself count. Each one is
    // reported below as a failure with its text.
    engine::LogCapture capture;
    ASSERT_TRUE(Pictures()->RenderPicture("Traffic/Truck", "Catalogue/TrafficTruck"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (const std::string& line : capture.Lines())
        ADD_FAILURE() << line;

    auto sprite = engine::Sprites::Get("Catalogue/TrafficTruck");
    ASSERT_NE(sprite, nullptr);
    if (const char* folder = std::getenv("LONGHAUL_PICTURE_DIR")) {
        // For a person to look at: LONGHAUL_PICTURE_DIR=/tmp/pictures
        engine::Screenshot::Image image { sprite->width(), sprite->height(), sprite->pixels() };
        (void)engine::Screenshot::WritePng(std::filesystem::path(folder) / "TrafficTruck.png", image);
    }
    // The size has to be right before any pixel is read, since the lookup below counts on rows of
    // 160 pixels.
    ASSERT_EQ(sprite->width(), 160);
    ASSERT_EQ(sprite->height(), 100);
    auto pixel = [&](int x, int y) {
        // Four bytes per pixel, row after row: pixel (158, 98) starts at byte (98 * 160 + 158) * 4
        // = 63352.
        const uint8_t* p = sprite->pixels().data() + (static_cast<size_t>(y) * 160 + x) * 4;
        return glm::ivec4(p[0], p[1], p[2], p[3]);
    };
    // The backdrop from the scene in bytes: 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
    const glm::ivec4 backdrop(51, 102, 153, 255);
    // Allows a difference of 2 in each channel for rounding, so a red of 49 to 53 still passes as
    // the backdrop.
    auto near = [](glm::ivec4 a, glm::ivec4 b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::ivec4(2))); };
    for (auto [x, y] : { std::pair { 1, 1 }, { 158, 1 }, { 1, 98 }, { 158, 98 } })
        EXPECT_TRUE(near(pixel(x, y), backdrop)) << "corner " << x << ", " << y;

    // The model fills the middle and is lit by the picture's own light, not the world's dim
    // red sun: some of it is bright.
    int model = 0;
    int bright = 0;
    // The area looked at is 100 pixels wide and 60 high, 6000 in all.
    for (int y = 20; y < 80; ++y)
        for (int x = 30; x < 130; ++x) {
            glm::ivec4 c = pixel(x, y);
            // The backdrop must be left out before brightness is tested: its channels add up to
            // 306, which would count as bright.
            if (near(c, backdrop)) continue;
            ++model;
            bright += c.r + c.g + c.b > 300;
        }
    // More than 2000 of the 6000 pixels must differ from the backdrop, and of those more than a
    // tenth must be bright: for 2500 model pixels, at least 251.
    EXPECT_GT(model, 60 * 100 / 3) << "the model covers a good part of the middle";
    EXPECT_GT(bright, model / 10);

    // The world's lighting is back, and the stage is gone at the end of the frame.
    EXPECT_EQ(engine::Light::Sun(), scene->Find("WorldSun")->Get<engine::Light>());
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_EQ(engine::RenderSettings::ambientLight(), glm::vec4(0.05f, 0.05f, 0.1f, 1.0f));
    // The stage object is still there until a frame ends, so one more frame is run before looking
    // for it.
    RunFrame();
    EXPECT_EQ(scene->Find("CataloguePicture"), nullptr);
    EXPECT_EQ(Pictures()->Rendered(), 1);
}

TEST_F(CataloguePicturesDrawTest, MissingTemplateLogsOnceAndMakesNoSprite)
{
    Build(kWorld);
    RunFrame();
    engine::LogCapture capture;
    EXPECT_FALSE(Pictures()->RenderPicture("Truck/NoSuchTruck", "Catalogue/NoSuchTruck"));
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Count("NoSuchTruck"), 1u);
    RunFrame();
    // A failed picture must not leave its stage behind either, nor raise the count checked next.
    EXPECT_EQ(scene->Find("CataloguePicture"), nullptr);
    EXPECT_EQ(Pictures()->Rendered(), 0);
    EXPECT_EQ(engine::Sprites::Get("Catalogue/NoSuchTruck"), nullptr);
}

TEST_F(CataloguePicturesDrawTest, EveryCatalogueModelGetsItsPicture)
{
    // No catalogue is named, so the component uses its default. The entries are compared below
    // with the list in the "Garage" template.
    Build(R"([{"name": "Pictures", "components": [{"type": "CataloguePictures"}]}])");
    RunFrame();
    EXPECT_FALSE(Pictures()->Done()) << "one picture a frame";
    // The limit of 40 more frames makes a component that never finishes fail the check below
    // instead of hanging the test.
    for (int frame = 0; frame < 40 && !Pictures()->Done(); ++frame)
        RunFrame();
    EXPECT_TRUE(Pictures()->Done());
    const TruckList* list = engine::Templates::Load("Garage")->Get<TruckList>();
    ASSERT_NE(list, nullptr);
    int32_t models = 0;
    // Pairs each list with the template folder of its models, so a truck entry is looked for as
    // templates/Truck/ plus its name and .json.
    for (auto [entries, folder] : { std::pair { &list->Trucks, "Truck/" }, { &list->Trailers, "Trailer/" } })
        for (const TruckList::Truck& entry : *entries) {
            // The models are made beside this; count those that exist.
            if (!std::filesystem::exists(engine::Paths::Asset("templates/" + (folder + entry.Name) + ".json")))
                continue;
            ++models;
            auto sprite = entry.Image.Sprite();
            ASSERT_TRUE(sprite) << entry.Name;
            EXPECT_EQ(sprite->name(), "Catalogue/" + entry.Name);
            if (const char* out = std::getenv("LONGHAUL_PICTURE_DIR")) {
                engine::Screenshot::Image image { sprite->width(), sprite->height(), sprite->pixels() };
                (void)engine::Screenshot::WritePng(std::filesystem::path(out) / (entry.Name + ".png"), image);
            }
        }
    // Entries without a model file were passed over in the count, so the component must not have
    // counted a picture for them.
    EXPECT_EQ(Pictures()->Rendered(), models);
}

} // namespace
} // namespace game
