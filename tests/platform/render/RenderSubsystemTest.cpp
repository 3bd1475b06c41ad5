// Runs the program offscreen on the render check scene and looks at the picture's pixels.

#include "platform/render/RenderSubsystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/app/WindowEvents.h"
#include "platform/core/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Templates.h"
#include "support/Picture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using testing_support::kSanitized;

struct Shot : testing_support::Picture {
    std::string output; ///< what the program printed
};

// The weights add up to 1, so white gives 1 and the result stays in the range of the colour
// channels.
float Luminance(const glm::vec3& c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); }

class RenderSubsystemTest : public testing::Test {
protected:
    // Runs once before the first test of the suite, because starting the program and drawing 30
    // frames is slow. The tests share the one picture and only read from it.
    static void SetUpTestSuite()
    {
        picture = std::make_unique<Shot>();
        testing_support::TempDir folder;
        std::string png = (folder / "rc.png").string();
        testing_support::ProgramRun run
            = testing_support::RunLonghaul("--offscreen --scene RenderCheck3D --frames 30 --data-dir '"
                + folder.Path().string() + "' --screenshot '" + png + "'");
        picture->output = run.output;
        exitStatus = run.status;
        // Loaded before the temporary folder goes out of scope, so the tests work on pixels in
        // memory and need no file.
        picture->Load(png);
    }
    static void TearDownTestSuite() { picture.reset(); }

    void SetUp() override
    {
        // Checked before each test, so one bad run fails or skips the whole suite. A failure or
        // skip in SetUp also keeps the test body from running on an empty picture.
        if (exitStatus != 0 || picture->rgba.empty()) {
            // Loud everywhere; under the sanitizers Mesa may be too slow or unable to start, but
            // a finding of the sanitizers themselves is a failure.
            bool finding = testing_support::HasSanitizerFinding(picture->output);
            if (kSanitized && !finding)
                GTEST_SKIP() << "the offscreen run did not finish under the sanitizers:\n" << picture->output;
            FAIL() << "the offscreen run failed (status " << exitStatus << "); an offscreen GL driver is needed:\n"
                   << picture->output;
        }
        (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
        // Supplies the positions, sizes and lights from which the probe points are computed. The
        // pixels come from the separate program run, so the probes hit their objects only while
        // this template agrees with the scene drawn there.
        world = engine::Templates::Load("Checks/RenderWorld");
        ASSERT_NE(world, nullptr);
        camera = world->Find("Main Camera")->Get<engine::Camera>();
        ASSERT_NE(camera, nullptr);
    }

    /// Where a world point shows in the picture.
    glm::vec2 Pixel(const glm::vec3& world) const
    {
        // A positive z means the point is in front of the camera; one behind it could still
        // project to a plausible but meaningless pixel.
        glm::vec3 screen = camera->WorldToScreenPoint(world);
        EXPECT_GT(screen.z, 0.0f);
        // The camera answers in this process's screen size, which may differ from the picture's.
        // With a screen 640 wide and a picture 1280 wide, x = 100 becomes 200.
        glm::vec2 scale(static_cast<float>(picture->width) / static_cast<float>(engine::Screen::width()),
            static_cast<float>(picture->height) / static_cast<float>(engine::Screen::height()));
        glm::vec2 pixel = glm::vec2(screen) * scale;
        // EXPECT is used because ASSERT cannot return from a function that yields a value; an
        // off-picture probe is reported and the pixel is still returned.
        EXPECT_TRUE(pixel.x > 3 && pixel.y > 3 && pixel.x < picture->width - 3 && pixel.y < picture->height - 3)
            << "probe off the picture";
        return pixel;
    }

    static inline std::unique_ptr<Shot> picture;
    // Starts as a failure, so only a program run that ended with status 0 lets the tests go on.
    static inline int exitStatus = -1;
    engine::GameObject* world = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(RenderSubsystemTest, ThePictureHasTheWindowsSize)
{
    EXPECT_EQ(picture->width, 1280);
    EXPECT_EQ(picture->height, 720);
    EXPECT_NE(picture->output.find("render: 1280 x 720 window (offscreen)"), std::string::npos) << picture->output;
}

TEST_F(RenderSubsystemTest, ShadowedGroundIsDarkerThanLitGround)
{
    engine::GameObject* pillar = world->Find("Pillar");
    glm::vec3 sun = world->Find("Sun")->transform().forward();
    float height = pillar->Get<engine::MeshRenderer>()->shape.size.y;
    glm::vec3 base = pillar->transform().position() - glm::vec3(0, height * 0.5f, 0);
    // The ground where the pillar's shaft at 60 % of its height throws its shadow...
    glm::vec3 shaft = base + glm::vec3(0, height * 0.6f, 0);
    // Follows the sunlight from the shaft down to y = 0. The sun's y is negative, so the factor is
    // positive: from height 6 with sun.y = -0.5 it is 12, and 6 + 12 * -0.5 = 0.
    glm::vec3 shadowed = shaft + sun * (shaft.y / -sun.y);
    // ...and open ground three metres beside it, across the shadow.
    glm::vec3 across = glm::normalize(glm::vec3(sun.z, 0.0f, -sun.x));
    // The vector (sun.z, 0, -sun.x) is at right angles to the sun's direction, so this step leaves
    // the shadow sideways and does not slide along it.
    glm::vec3 lit = shadowed - across * 3.0f;
    glm::vec3 dark = picture->At(Pixel(shadowed));
    glm::vec3 bright = picture->At(Pixel(lit));
    // Guards the comparison below: a probe that hit the pillar or the sky would say nothing about
    // shadow on the ground.
    EXPECT_GT(bright.g, bright.b) << "the lit probe is on the green ground";
    EXPECT_GT(dark.g, dark.b) << "the shadowed probe is on the green ground";
    EXPECT_GT(Luminance(bright), Luminance(dark) * 1.3f) << "lit " << bright.r << "," << bright.g << "," << bright.b
                                                         << " shadowed " << dark.r << "," << dark.g << "," << dark.b;
}

TEST_F(RenderSubsystemTest, FarObjectsAreTintedTowardsTheFogColour)
{
    auto* environment = world->Get<engine::RenderEnvironment>();
    glm::vec3 fog(environment->fogColor);
    // Takes the colour at the middle of the probe's face on the low z side, half its depth from
    // the centre. A probe at z = 50 with depth 4 is read at z = 48.
    auto face = [&](const char* path) {
        engine::GameObject* probe = world->Find(path);
        float size = probe->Get<engine::MeshRenderer>()->shape.size.z;
        return picture->At(Pixel(probe->transform().position() - glm::vec3(0, 0, size * 0.5f)));
    };
    glm::vec3 near = face("FogProbes/Near");
    glm::vec3 far = face("FogProbes/Far");
    EXPECT_GT(near.r - near.g, 0.4f) << "the near probe shows its own red";
    // The far colour must lie clearly closer to the fog: if the near probe is 0.5 away from it,
    // the far one must be less than 0.3 away.
    EXPECT_LT(glm::distance(far, fog), glm::distance(near, fog) * 0.6f);
    EXPECT_LT(far.r - far.g, (near.r - near.g) * 0.6f);
}

TEST_F(RenderSubsystemTest, TheSpotLightWarmsTheGroundInItsCone)
{
    engine::GameObject* lamp = world->Find("Lamp");
    auto* light = lamp->Get<engine::Light>();
    ASSERT_EQ(light->type, engine::Light::Type::Spot);
    // Setting y to zero drops the lamp's position onto the ground.
    glm::vec3 below = lamp->transform().position() * glm::vec3(1, 0, 1);
    // Beside the post (the crate hides the ground in front of it), and further back.
    glm::vec3 inside = picture->At(Pixel(below + glm::vec3(1.2f, 0, 0)));
    // Keeps the same sideways offset and moves back by half the light's range, so a range of 20
    // puts this probe 10 further along z.
    glm::vec3 outside = picture->At(Pixel(below + glm::vec3(1.2f, 0, light->range * 0.5f)));
    // Red minus blue measures warmth apart from brightness, so a light that was merely white would
    // not pass.
    EXPECT_GT(inside.r - inside.b, outside.r - outside.b + 0.1f);
    EXPECT_GT(Luminance(inside), Luminance(outside));
}

TEST(RenderSubsystem, QuitsOnTheWindowsCloseAndPassesEventsOn)
{
    if (kSanitized) GTEST_SKIP() << "GL is drawn in this process only outside the sanitizer build";
    testing_support::TempDir folder;
    engine::AppOptions options;
    options.offscreen = true;
    options.width = 400; // portrait asked for: the window is landscape
    options.height = 640;
    options.frames = 2;
    options.screenshot = folder / "shot.png";
    engine::RenderSubsystem subsystem;
    ASSERT_TRUE(subsystem.Start(options)) << "an offscreen GL driver is needed";
    EXPECT_EQ(engine::Screen::windowWidth(), 640);
    EXPECT_EQ(engine::Screen::windowHeight(), 400);
    int heard = 0;
    // Counts quit events only, so other events the window may send do not disturb the expected
    // total of one.
    int listener = engine::WindowEvents::AddHandler([&](const SDL_Event& event) { heard += event.type == SDL_QUIT; });
    EXPECT_FALSE(subsystem.WantsQuit());
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The pushed event waits in SDL's queue until this call, which must both record the wish to
    // quit and hand the event to the listener.
    subsystem.PollEvents();
    EXPECT_TRUE(subsystem.WantsQuit());
    EXPECT_EQ(heard, 1);
    // The handler refers to the local counter, so it is removed before this function ends.
    engine::WindowEvents::RemoveHandler(listener);
    // Two frames are drawn to match options.frames, even though quitting was already asked for.
    // The screenshot is read only after Finish and Shutdown.
    subsystem.Render();
    subsystem.Render();
    subsystem.Finish(options);
    subsystem.Shutdown();
    testing_support::Picture shot;
    ASSERT_TRUE(shot.Load(options.screenshot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 400);
}

TEST(RenderSubsystem, HeadlessRunsMakeNoWindow)
{
    engine::AppOptions options;
    options.headless = true;
    // Calls each registered factory with the headless options. One that returns null passes too,
    // since a dynamic_cast of null gives null.
    for (engine::AppSubsystem::Factory factory : engine::AppSubsystem::Factories()) {
        auto subsystem = factory(options);
        EXPECT_EQ(dynamic_cast<engine::RenderSubsystem*>(subsystem.get()), nullptr);
    }
}

} // namespace
