// The sky as it is drawn: small offscreen pictures of the Sky component's sky from one place
// at the hours a player knows (dawn, mid-morning, noon, dusk, late night), read back and
// compared as a person would: which is brighter, which is blue, where the glow is.

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/sky/Sky.h"

#include "support/OffscreenWindow.h"
#include "support/SceneTestBase.h"

namespace {

using engine::DateTicks;
using engine::Sky;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

/// Mean colour of a part of a picture, 0..255.
struct Mean {
    glm::vec3 rgb { 0.0f };
    float Luma() const { return 0.2126f * rgb.r + 0.7152f * rgb.g + 0.0722f * rgb.b; }
};

std::ostream& operator<<(std::ostream& out, const Mean& mean)
{
    return out << "(" << std::lround(mean.rgb.r) << ", " << std::lround(mean.rgb.g) << ", " << std::lround(mean.rgb.b)
               << ")";
}

/// A camera at the origin under the scene's "Assets/Sky Dome", with the weather of the game's
/// scenes (a third of the sky clouded, a light haze, the atmosphere a little dimmed), drawn on
/// a real offscreen GL context in this process.
class SkyDrawTest : public testing_support::SceneTestBase {
protected:
    void SetUp() override
    {
        if (testing_support::kSanitized) GTEST_SKIP() << testing_support::kNoGlUnderSanitizers;
        engine::Window::Settings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.offscreen = true;
        auto opened = engine::Window::Open(settings);
        if (!opened) GTEST_SKIP() << "no offscreen GL here: " << opened.error();
        window = std::move(*opened);
        engine::Screen::SetWindowSize(window->Width(), window->Height());
        engine::QualitySettings::SetQualityLevel(3);
        renderer = std::make_unique<engine::SceneRenderer>();

        engine::GameObject* eye = scene->CreateObject("Main Camera");
        eye->SetTag("MainCamera");
        camera = eye->Add<engine::Camera>();
        camera->fieldOfView = 60.0f;
        camera->farClipPlane = 1000.0f;
        engine::GameObject* assets = scene->CreateObject("Assets");
        engine::GameObject* dome = scene->CreateObject("Sky Dome", assets);
        sky = dome->Add<Sky>();
        sky->progressTime = false;
        sky->clouds.coverage = 0.45f;
        sky->clouds.attenuation = 0.5f;
        sky->clouds.sharpness = 0.6f;
        sky->clouds.brightness = 0.85f;
        sky->atmosphere.brightness = 0.9f;
        sky->atmosphere.fogginess = 0.3f;
        engine::RenderSettings::SetFog(true);
        engine::RenderSettings::SetFogStartDistance(80.0f);
        engine::RenderSettings::SetFogEndDistance(1100.0f);
    }
    void TearDown() override
    {
        renderer.reset();
        scene = std::make_unique<engine::Scene>("Test"); // the sky's texture goes while the context lives
        window.reset();
        engine::QualitySettings::SetQualityLevel(3);
    }

    void SetHour(float hour)
    {
        sky->cycle.SetTicks(DateTicks::FromDate(2025, 3, 20));
        sky->cycle.SetHour(hour);
        sky->UpdateCelestials();
    }

    /// Draws the view `yaw` degrees from north towards the east (0 north, 90 east, 180 south,
    /// 270 west), `pitch` degrees above the horizon; the picture stays bound for reading.
    void Draw(float yaw, float pitch)
    {
        // The camera looks along its +z; the world's north is +z and east +x.
        camera->transform().SetEulerAngles({ -pitch, yaw, 0.0f });
        renderer->RenderFrame(window->Width(), window->Height());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }

    /// Mean colour of the rows from `bottom` to `top` (shares of the height from the bottom).
    Mean Rows(float bottom, float top)
    {
        int y0 = static_cast<int>(bottom * kHeight), y1 = std::max(y0 + 1, static_cast<int>(top * kHeight));
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * (y1 - y0) * 4));
        glReadPixels(0, y0, kWidth, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glm::dvec3 sum { 0.0 };
        for (size_t i = 0; i < pixels.size(); i += 4)
            sum += glm::dvec3(pixels[i], pixels[i + 1], pixels[i + 2]);
        return { glm::vec3(sum / static_cast<double>(pixels.size() / 4)) };
    }

    /// The sky all round at `hour`: the mean of four views (north, east, south, west) looking
    /// 20° up.
    Mean AllRound(float hour)
    {
        SetHour(hour);
        glm::vec3 sum { 0.0f };
        for (float yaw : { 0.0f, 90.0f, 180.0f, 270.0f }) {
            Draw(yaw, 20.0f);
            sum += Rows(0.0f, 1.0f).rgb;
        }
        return { sum / 4.0f };
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::SceneRenderer> renderer;
    engine::Camera* camera = nullptr;
    Sky* sky = nullptr;
};

TEST_F(SkyDrawTest, BrightnessFollowsTheHourAndTheNightIsDarkBlueNotBlack)
{
    // The Low level draws a cheaper sky; it must read the same way.
    for (int level : { 3, 0 }) {
        engine::QualitySettings::SetQualityLevel(level);
        Mean dawn = AllRound(6.0f), morning = AllRound(10.0f), noon = AllRound(12.0f), dusk = AllRound(18.5f),
             night = AllRound(23.0f);
        SCOPED_TRACE("quality level " + std::to_string(level));
        EXPECT_GT(noon.Luma(), morning.Luma() * 1.03f) << "the sun stands higher at noon: " << noon << " " << morning;
        EXPECT_GT(morning.Luma(), dawn.Luma()) << morning << " " << dawn;
        EXPECT_GT(morning.Luma(), dusk.Luma()) << morning << " " << dusk;
        EXPECT_GT(std::min(dawn.Luma(), dusk.Luma()), night.Luma()) << dawn << " " << dusk << " " << night;
        EXPECT_GT(night.Luma(), 8.0f) << "late night is dark, not black: " << night;
        EXPECT_LT(night.Luma(), 0.25f * noon.Luma()) << night;
        for (const Mean& day : { morning, noon }) {
            EXPECT_GT(day.rgb.b, day.rgb.g) << "a blue day: " << day;
            EXPECT_GT(day.rgb.g, day.rgb.r) << "a blue day: " << day;
            EXPECT_GT(day.rgb.b, 150.0f) << "a clear blue, not slate: " << day;
        }
        EXPECT_GT(night.rgb.b, night.rgb.r + 5.0f) << "a dark blue night: " << night;
        EXPECT_GT(night.rgb.b, night.rgb.g) << night;
    }
}

TEST_F(SkyDrawTest, DawnAndDuskGlowLowOnTheSunsSide)
{
    struct Case {
        float hour;
        float sunward; ///< yaw towards the sun
    };
    for (Case c : { Case { 6.0f, 90.0f }, Case { 18.5f, 270.0f } }) {
        SetHour(c.hour);
        Draw(c.sunward, 5.0f);
        Mean horizon = Rows(0.3f, 0.5f);
        Draw(c.sunward + 180.0f, 5.0f);
        Mean away = Rows(0.3f, 0.5f);
        EXPECT_GT(horizon.rgb.r, horizon.rgb.b + 20.0f) << "orange-red low on the sun's side at " << c.hour << ": "
                                                        << horizon;
        EXPECT_GT(horizon.rgb.r, horizon.rgb.g) << c.hour << ": " << horizon;
        EXPECT_GT(horizon.rgb.r, away.rgb.r + 20.0f) << "the other side stays cooler at " << c.hour << ": " << away;
    }
    SetHour(12.0f);
    Draw(180.0f, 5.0f);
    Mean noon = Rows(0.3f, 0.5f);
    EXPECT_GT(noon.rgb.b, noon.rgb.r) << "no glow at noon: " << noon;
}

TEST_F(SkyDrawTest, TheSunIsADiscWithAGlowAndTheMoonAndStarsComeOutAtNight)
{
    sky->clouds.coverage = 0.0f; // nothing in front of them
    SetHour(10.0f);
    glm::vec3 toSun = sky->SunDirection();
    float yaw = std::atan2(toSun.x, toSun.z) * 57.29578f, pitch = std::asin(toSun.y) * 57.29578f;
    Draw(yaw, pitch);
    Mean disc = Rows(0.49f, 0.51f); // the middle rows, the sun at their centre
    uint8_t centre[4];
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    EXPECT_GT(std::min({ int { centre[0] }, int { centre[1] }, int { centre[2] } }), 240) << "a white sun in the middle";
    Draw(yaw + 180.0f, pitch); // as high, the other way
    Mean opposite = Rows(0.49f, 0.51f);
    EXPECT_GT(disc.Luma(), opposite.Luma() + 20.0f) << "the sky glows round the sun: " << disc << " " << opposite;

    SetHour(23.0f);
    glm::vec3 toMoon = sky->MoonDirection();
    ASSERT_GT(toMoon.y, 0.3f) << "the moon is up at 23:00";
    Draw(std::atan2(toMoon.x, toMoon.z) * 57.29578f, std::asin(toMoon.y) * 57.29578f);
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    EXPECT_GT(std::min({ int { centre[0] }, int { centre[1] }, int { centre[2] } }), 180) << "a pale moon in the middle";

    // Stars: single bright pixels on the dark sky, away from the moon.
    Draw(std::atan2(toMoon.x, toMoon.z) * 57.29578f + 180.0f, 45.0f);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * kHeight * 4));
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Mean sky = Rows(0.0f, 1.0f);
    int stars = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] > sky.rgb.r + 50.0f && pixels[i + 1] > sky.rgb.g + 50.0f) ++stars;
    EXPECT_GT(stars, 20) << "stars on " << sky;
    EXPECT_LT(stars, kWidth * kHeight / 50) << "a sky of stars, not of noise";

    SetHour(12.0f);
    Draw(0.0f, 45.0f);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int bright = 0;
    Mean day = Rows(0.0f, 1.0f);
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] > day.rgb.r + 50.0f && pixels[i + 1] > day.rgb.g + 50.0f) ++bright;
    EXPECT_EQ(bright, 0) << "no stars by day";
}

TEST_F(SkyDrawTest, TheRainsCoverageThickensTheClouds)
{
    SetHour(11.0f);
    auto cloudedShare = [&](float coverage) {
        sky->clouds.coverage = coverage;
        sky->UpdateCelestials();
        int grey = 0, all = 0;
        for (float yaw : { 0.0f, 120.0f, 240.0f }) {
            Draw(yaw, 50.0f);
            std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * kHeight * 4));
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            for (size_t i = 0; i < pixels.size(); i += 4, ++all)
                if (pixels[i + 2] - pixels[i] < 30) ++grey; // cloud: about as much red as blue
        }
        return static_cast<float>(grey) / static_cast<float>(all);
    };
    float clear = cloudedShare(0.0f), fair = cloudedShare(0.45f), rain = cloudedShare(0.95f);
    EXPECT_LT(clear, 0.02f) << "no clouds";
    EXPECT_GT(fair, 0.1f) << "some clouds";
    EXPECT_LT(fair, 0.6f) << "a fair day is mostly blue";
    EXPECT_GT(rain, 0.85f) << "rain all but closes the sky";
}

} // namespace
