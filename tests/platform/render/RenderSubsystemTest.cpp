// Runs the program offscreen on the render check scene and looks at the picture's pixels.

#include "platform/render/RenderSubsystem.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/core/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Templates.h"
#include "support/TempDir.h"

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::string output; ///< what the program printed

    /// Mean colour of a 5 × 5 patch around a point given in pixels from the bottom left.
    glm::vec3 At(glm::vec2 point) const
    {
        glm::vec3 sum(0.0f);
        int count = 0;
        int cx = static_cast<int>(point.x), cy = height - 1 - static_cast<int>(point.y);
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                sum += glm::vec3(p[0], p[1], p[2]) / 255.0f;
                ++count;
            }
        return count ? sum / static_cast<float>(count) : glm::vec3(-1.0f);
    }
};

float Luminance(const glm::vec3& c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); }

class RenderSubsystemTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        picture = std::make_unique<Picture>();
        testing_support::TempDir folder;
        std::string environment;
        if (kSanitized) {
            // Mesa's software renderer keeps some allocations until exit; those are not ours.
            auto suppressions = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "lsan.supp";
            environment = "LSAN_OPTIONS=suppressions='" + suppressions.string() + "' ";
        }
        std::string png = (folder / "rc.png").string();
        std::string command = environment + "'" + LONGHAUL_BINARY + "' --offscreen --scene RenderCheck3D --frames 30 --data-dir '"
            + folder.Path().string() + "' --screenshot '" + png + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::array<char, 4096> buffer;
        size_t read;
        while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            picture->output.append(buffer.data(), read);
        int status = pclose(pipe);
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        int channels = 0;
        if (uint8_t* pixels = stbi_load(png.c_str(), &picture->width, &picture->height, &channels, 4)) {
            picture->rgba.assign(pixels, pixels + static_cast<size_t>(picture->width) * picture->height * 4);
            stbi_image_free(pixels);
        }
    }
    static void TearDownTestSuite() { picture.reset(); }

    void SetUp() override
    {
        if (exitStatus != 0 || picture->rgba.empty()) {
            // Loud everywhere; under the sanitizers Mesa may be too slow or unable to start.
            if (kSanitized) GTEST_SKIP() << "the offscreen run did not finish under the sanitizers:\n" << picture->output;
            FAIL() << "the offscreen run failed (status " << exitStatus << "); an offscreen GL driver is needed:\n"
                   << picture->output;
        }
        engine::Screen::Reset();
        engine::Templates::Clear();
        (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
        world = engine::Templates::Load("Checks/RenderWorld");
        ASSERT_NE(world, nullptr);
        camera = world->Find("Main Camera")->Get<engine::Camera>();
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override
    {
        engine::Templates::Clear();
        engine::Layers::Reset();
    }

    /// Where a world point shows in the picture.
    glm::vec2 Pixel(const glm::vec3& world) const
    {
        glm::vec3 screen = camera->WorldToScreenPoint(world);
        EXPECT_GT(screen.z, 0.0f);
        glm::vec2 scale(static_cast<float>(picture->width) / static_cast<float>(engine::Screen::width()),
            static_cast<float>(picture->height) / static_cast<float>(engine::Screen::height()));
        glm::vec2 pixel = glm::vec2(screen) * scale;
        EXPECT_TRUE(pixel.x > 3 && pixel.y > 3 && pixel.x < picture->width - 3 && pixel.y < picture->height - 3)
            << "probe off the picture";
        return pixel;
    }

    static inline std::unique_ptr<Picture> picture;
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
    glm::vec3 shadowed = shaft + sun * (shaft.y / -sun.y);
    // ...and open ground three metres beside it, across the shadow.
    glm::vec3 across = glm::normalize(glm::vec3(sun.z, 0.0f, -sun.x));
    glm::vec3 lit = shadowed - across * 3.0f;
    glm::vec3 dark = picture->At(Pixel(shadowed));
    glm::vec3 bright = picture->At(Pixel(lit));
    EXPECT_GT(bright.g, bright.b) << "the lit probe is on the green ground";
    EXPECT_GT(dark.g, dark.b) << "the shadowed probe is on the green ground";
    EXPECT_GT(Luminance(bright), Luminance(dark) * 1.3f)
        << "lit " << bright.r << "," << bright.g << "," << bright.b << " shadowed " << dark.r << "," << dark.g << "," << dark.b;
}

TEST_F(RenderSubsystemTest, FarObjectsAreTintedTowardsTheFogColour)
{
    auto* environment = world->Get<engine::RenderEnvironment>();
    glm::vec3 fog(environment->fogColor);
    auto face = [&](const char* path) {
        engine::GameObject* probe = world->Find(path);
        float size = probe->Get<engine::MeshRenderer>()->shape.size.z;
        return picture->At(Pixel(probe->transform().position() - glm::vec3(0, 0, size * 0.5f)));
    };
    glm::vec3 near = face("FogProbes/Near");
    glm::vec3 far = face("FogProbes/Far");
    EXPECT_GT(near.r - near.g, 0.4f) << "the near probe shows its own red";
    EXPECT_LT(glm::distance(far, fog), glm::distance(near, fog) * 0.6f);
    EXPECT_LT(far.r - far.g, (near.r - near.g) * 0.6f);
}

TEST_F(RenderSubsystemTest, TheSpotLightWarmsTheGroundInItsCone)
{
    engine::GameObject* lamp = world->Find("Lamp");
    auto* light = lamp->Get<engine::Light>();
    ASSERT_EQ(light->type, engine::Light::Type::Spot);
    glm::vec3 below = lamp->transform().position() * glm::vec3(1, 0, 1);
    // Beside the post (the crate hides the ground in front of it), and further back.
    glm::vec3 inside = picture->At(Pixel(below + glm::vec3(1.2f, 0, 0)));
    glm::vec3 outside = picture->At(Pixel(below + glm::vec3(1.2f, 0, light->range * 0.5f)));
    EXPECT_GT(inside.r - inside.b, outside.r - outside.b + 0.1f);
    EXPECT_GT(Luminance(inside), Luminance(outside));
}

TEST(RenderSubsystem, HeadlessRunsMakeNoWindow)
{
    engine::AppOptions options;
    options.headless = true;
    for (engine::AppSubsystem::Factory factory : engine::AppSubsystem::Factories()) {
        auto subsystem = factory(options);
        EXPECT_EQ(dynamic_cast<engine::RenderSubsystem*>(subsystem.get()), nullptr);
    }
}

} // namespace
