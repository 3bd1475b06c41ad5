/*
 * Checks the Sky component by its numbers, without drawing. From the hour on its cycle it derives
 * sun and moon directions, a day and night blend, fog and ambient colours and one light.
 * UpdateCelestials carries these into the child light, the shared RenderSettings and the sky
 * material, and running frames does so as time passes. The tests therefore set an hour or run
 * frames first and read the results afterwards.
 */
#include "platform/sky/Sky.h"

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/time/Time.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"

using engine::DateTicks;
using engine::GameObject;
using engine::Light;
using engine::Math;
using engine::RenderSettings;
using engine::Sky;

namespace {

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }
// The weights sum to 1, so a grey keeps its own value and white gives 1; alpha is left out.
float Luma(const glm::vec4& color) { return 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b; }
// The widest gap between channels: 0 for any grey, 0.4 for (0.8, 0.5, 0.4). It is not divided by
// brightness, so darkening a colour lowers it as well.
float Saturation(const glm::vec4& color)
{
    return std::max({ color.r, color.g, color.b }) - std::min({ color.r, color.g, color.b });
}

/// The scene's "Assets/Sky Dome" with its sun light child, on 20 March 2025.
class SkyTest : public testing_support::SceneTestBase {
protected:
    // The "Light" child exists before Sky is added, so Sky can find it by name. It is left without
    // a Light component, because one test checks that Sky adds it.
    SkyTest()
    {
        GameObject* assets = scene->CreateObject("Assets");
        GameObject* dome = scene->CreateObject("Sky Dome", assets);
        light = scene->CreateObject("Light", dome);
        sky = dome->Add<Sky>();
        SetHour(12.0f);
    }
    ~SkyTest() override
    {
        // Runs before the base class is torn down, so the sky goes while the rest of the fixture
        // still stands. The sky and light pointers are dead from here on.
        scene.reset();
    }

    void SetHour(float hour)
    {
        // The date is reset first because SetHour on the cycle works from the current day; without
        // it, an hour of 24 or more would move later calls on to another date. The last call
        // brings the derived values up to date without running a frame.
        sky->cycle.SetTicks(DateTicks::FromDate(2025, 3, 20));
        sky->cycle.SetHour(hour);
        sky->UpdateCelestials();
    }

    Sky* sky = nullptr;
    GameObject* light = nullptr;
};

// The blend is 0 in full night and 1 in full day; a range is given because only the twilight hours
// fall between the two.
struct HourCase {
    float hour;
    bool night;
    float minBlend, maxBlend;
};

TEST_F(SkyTest, NightFlagBlendAndLightAcrossADay)
{
    // The flag flips halfway through the blend: 5.75 is still night with a blend below 0.5, 6.25
    // is day with one above it, and 18.25 is night again. The light changes from sun to moon
    // together with the flag.
    const HourCase cases[] = {
        // hour, night, blend from, blend to
        { 0.0f, true, 0.0f, 0.0f },
        { 3.0f, true, 0.0f, 0.0f },
        { 5.0f, true, 0.0f, 0.0f },
        { 5.75f, true, 0.05f, 0.45f },
        { 6.25f, false, 0.55f, 0.95f },
        { 7.0f, false, 1.0f, 1.0f },
        { 12.0f, false, 1.0f, 1.0f },
        { 17.0f, false, 1.0f, 1.0f },
        { 18.25f, true, 0.05f, 0.45f },
        { 19.0f, true, 0.0f, 0.0f },
        { 23.5f, true, 0.0f, 0.0f },
    };
    for (const HourCase& c : cases) {
        SetHour(c.hour);
        EXPECT_NEAR(sky->cycle.Hour(), c.hour, 1e-4f);
        EXPECT_EQ(sky->IsNight(), c.night) << c.hour;
        EXPECT_GE(sky->DayNightBlend(), c.minBlend) << c.hour;
        EXPECT_LE(sky->DayNightBlend(), c.maxBlend) << c.hour;
        EXPECT_EQ(sky->Lighting().isMoon, c.night) << c.hour;
        EXPECT_LT(sky->Lighting().direction.y, 0.0f) << "the light comes from above: " << c.hour;
    }
}

TEST_F(SkyTest, BlendRisesThroughTheMorningAndFallsThroughTheEvening)
{
    // Lower than any blend, so the first hour passes.
    float previous = -1.0f;
    for (float hour = 4.0f; hour <= 8.0f; hour += 0.1f) {
        SetHour(hour);
        EXPECT_GE(sky->DayNightBlend(), previous) << hour;
        previous = sky->DayNightBlend();
    }
    for (float hour : { 5.5f, 6.0f, 6.3f }) {
        SetHour(hour);
        float morning = sky->DayNightBlend();
        // The same distance from noon on the other side: 6.3 is paired with 17.7.
        SetHour(24.0f - hour);
        EXPECT_NEAR(sky->DayNightBlend(), morning, 1e-3f) << hour;
    }
    SetHour(6.0f);
    EXPECT_NEAR(sky->DayNightBlend(), 0.5f, 0.01f);
}

TEST_F(SkyTest, SunRisesInTheEastAndStandsInTheSouthAtNoon)
{
    SetHour(6.5f);
    EXPECT_GT(sky->SunDirection().x, 0.9f);
    SetHour(12.0f);
    // At noon the sun stands 90° minus the latitude above the horizon, so a latitude of 10 would
    // give 80°. North is +z, so south is a negative z.
    EXPECT_NEAR(sky->SunElevation(), 90.0f - sky->latitude, 1e-3f);
    EXPECT_LT(sky->SunDirection().z, 0.0f);
    SetHour(17.5f);
    EXPECT_LT(sky->SunDirection().x, -0.9f);
    SetHour(0.0f);
    EXPECT_GT(sky->MoonDirection().y, 0.0f) << "the moon is up at midnight";
    // The light's direction is the way it travels, while MoonDirection points towards the moon,
    // hence the minus sign.
    EXPECT_LT(Distance(sky->Lighting().direction, -sky->MoonDirection()), 1e-5f);
}

TEST_F(SkyTest, DrivesItsLightAndTheRenderSettings)
{
    Light* sun = light->Get<Light>();
    ASSERT_NE(sun, nullptr) << "the child Light gets a light";
    EXPECT_EQ(sky->LightSource(), sun);
    EXPECT_EQ(sun->type, Light::Type::Directional);
    EXPECT_EQ(sun->shadows, Light::Shadows::Soft);
    // Two hours of sun and one of moon: the same Light component serves both. The direction gets a
    // tolerance because it passes through a rotation; the other values are handed on unchanged and
    // must match exactly.
    for (float hour : { 9.0f, 15.0f, 2.0f }) {
        SetHour(hour);
        EXPECT_LT(Distance(light->transform().forward(), sky->Lighting().direction), 1e-4f) << hour;
        EXPECT_EQ(glm::vec3(sun->color), sky->Lighting().color) << hour;
        EXPECT_EQ(sun->intensity, sky->Lighting().intensity) << hour;
        EXPECT_EQ(RenderSettings::fogColor(), sky->FogColor()) << hour;
        EXPECT_EQ(RenderSettings::ambientLight(), sky->AmbientColor()) << hour;
    }
}

TEST_F(SkyTest, IsTheScenesSkyWhileActive)
{
    ASSERT_NE(sky->SkyMaterial(), nullptr);
    EXPECT_EQ(RenderSettings::skybox(), sky->SkyMaterial());
    EXPECT_EQ(sky->SkyMaterial()->shader()->Name(), "Skybox/Procedural");
    // Tint and exposure both scale the sky's brightness, so only their product can be compared
    // between hours.
    auto overhead = [&] {
        return Luma(sky->SkyMaterial()->GetColor("_SkyTint")) * sky->SkyMaterial()->GetFloat("_Exposure");
    };
    SetHour(12.0f);
    float noon = overhead();
    EXPECT_EQ(sky->SkyMaterial()->GetFloat("_StarBrightness"), 0.0f);
    EXPECT_EQ(sky->SkyMaterial()->GetColor("_MoonColor").a, 0.0f);
    EXPECT_NE(sky->SkyMaterial()->GetTexture("_MainTex"), nullptr) << "the cloud pattern";
    SetHour(0.0f);
    EXPECT_LT(overhead(), 0.2f * noon);
    EXPECT_GT(sky->SkyMaterial()->GetFloat("_StarBrightness"), 0.5f);
    EXPECT_GT(sky->SkyMaterial()->GetColor("_MoonColor").a, 0.5f);
    // An inactive sky must also withdraw its material from the shared settings, or the scene would
    // go on using it.
    sky->gameObject().SetActive(false);
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
}

TEST_F(SkyTest, TimePassesWithTheDayLengthAndTheTimeScale)
{
    sky->dayLengthMinutes = 24.0f; // an hour of the day per real minute
    int64_t start = sky->cycle.Ticks();
    RunFrames(60, 0.1f); // 6 s: six minutes of the day
    EXPECT_NEAR(static_cast<double>(sky->cycle.Ticks() - start) / DateTicks::kTicksPerMinute, 6.0, 1e-3);

    engine::Time::SetScale(2.0f);
    // The clock has moved on, so each part measures from its own start. Twice the time scale turns
    // the same 6 s into 12 minutes.
    start = sky->cycle.Ticks();
    RunFrames(60, 0.1f);
    EXPECT_NEAR(static_cast<double>(sky->cycle.Ticks() - start) / DateTicks::kTicksPerMinute, 12.0, 1e-3);

    engine::Time::SetScale(0.0f);
    start = sky->cycle.Ticks();
    RunFrames(10, 0.1f);
    EXPECT_EQ(sky->cycle.Ticks(), start) << "a paused game stops the clock";

    engine::Time::SetScale(1.0f);
    // The scale is back at 1, so this switch alone has to stop the clock.
    sky->progressTime = false;
    RunFrames(10, 0.1f);
    EXPECT_EQ(sky->cycle.Ticks(), start);
}

TEST_F(SkyTest, NightComesAsTheClockRunsOn)
{
    sky->dayLengthMinutes = 1.0f; // a day per real minute
    SetHour(17.5f);
    EXPECT_FALSE(sky->IsNight());
    // A day of 60 s makes 3 s a twentieth of it, or 1.2 hours: 17.5 becomes 18.7. SetHour is not
    // called again, so the night flag has to be refreshed by the frames themselves.
    RunFrames(30, 0.1f); // 3 s: 72 minutes of the day
    EXPECT_TRUE(sky->IsNight()) << sky->cycle.Hour();
    EXPECT_NEAR(sky->cycle.Hour(), 18.7f, 0.01f);
}

TEST_F(SkyTest, FogAndAmbientFollowTheDay)
{
    SetHour(12.0f);
    glm::vec4 dayFog = sky->FogColor();
    glm::vec4 dayAmbient = sky->AmbientColor();
    SetHour(0.0f);
    EXPECT_LT(Luma(sky->FogColor()), 0.3f * Luma(dayFog));
    EXPECT_LT(Luma(sky->AmbientColor()), 0.3f * Luma(dayAmbient));
    EXPECT_EQ(sky->FogColor().a, 1.0f);
    EXPECT_LT(sky->Lighting().intensity, 0.5f);
    SetHour(18.0f);
    glm::vec4 dusk = sky->FogColor();
    EXPECT_GT(dusk.r, dusk.b) << "sunset turns the horizon warm";
}

TEST_F(SkyTest, RainyValuesGreyAndDarkenTheSky)
{
    // What the weather writes at full rain strength.
    SetHour(12.0f);
    glm::vec4 clearFog = sky->FogColor();
    float clearLight = sky->Lighting().intensity;
    sky->atmosphere.fogginess = 1.0f;
    // The weather changes are steps from the current values, so the result depends on the defaults
    // that Sky starts with.
    sky->clouds.coverage += 0.5f;
    sky->clouds.attenuation -= 0.1f;
    sky->clouds.sharpness = 1.0f;
    sky->clouds.brightness -= 0.3f;
    sky->atmosphere.brightness -= 0.5f;
    sky->UpdateCelestials();
    EXPECT_LT(Saturation(sky->FogColor()), 0.5f * Saturation(clearFog));
    EXPECT_LT(Luma(sky->FogColor()), Luma(clearFog));
    EXPECT_LT(sky->Lighting().intensity, 0.8f * clearLight);

    // A lightning flash brightens it.
    float rainy = Luma(sky->FogColor());
    // Only the brightness changes and the fogginess stays at 1, so the comparison is with the same
    // rainy sky.
    sky->atmosphere.brightness = 2.0f;
    sky->UpdateCelestials();
    EXPECT_GT(Luma(sky->FogColor()), rainy);
}

TEST_F(SkyTest, SwitchesAndShadowsAreTheGamesToSet)
{
    Light* sun = sky->LightSource();
    sun->SetEnabled(false);
    sun->shadows = Light::Shadows::None;
    // Passing through night and day and then a frame gives Sky several chances to overwrite the
    // two settings. It may write colour, intensity and direction, but not these.
    SetHour(3.0f);
    SetHour(13.0f);
    RunFrame();
    EXPECT_FALSE(sun->enabled());
    EXPECT_EQ(sun->shadows, Light::Shadows::None);
}

TEST_F(SkyTest, LoadsFromASceneDocument)
{
    // This adds a second Sky beside the fixture's own, under a root called "Dome". Its light is
    // named "Sun" through lightSource, so the usual "Light" child is not needed.
    testing_support::BuildDocument(*scene, R"([
      {"name": "Dome", "components": [{"type": "Sky", "cycle": {"ticks": 638780976000000000},
        "dayLengthMinutes": 12, "latitude": 10, "atmosphere": {"brightness": 1.2, "fogginess": 0.4},
        "clouds": {"coverage": 0.7, "attenuation": 0.5, "sharpness": 0.2, "brightness": 0.9},
        "lightSource": "Sun"}],
       "children": [{"name": "Sun", "components": [{"type": "Light", "shadows": 0}]}]}
    ])");
    Sky* loaded = scene->Find("Dome")->Get<Sky>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->cycle.Ticks(), 638780976000000000);
    EXPECT_EQ(loaded->cycle.Date(), (DateTicks::Date { 2025, 3, 20, 20, 0, 0 }));
    // No hour is set and no frame has run since the document was built, so the night flag must
    // come from the loaded ticks, which stand for 20:00.
    EXPECT_TRUE(loaded->IsNight()) << "values are ready from creation";
    EXPECT_EQ(loaded->dayLengthMinutes, 12.0f);
    EXPECT_EQ(loaded->latitude, 10.0f);
    EXPECT_FLOAT_EQ(loaded->atmosphere.fogginess, 0.4f);
    EXPECT_FLOAT_EQ(loaded->clouds.sharpness, 0.2f);
    EXPECT_EQ(loaded->LightSource(), scene->Find("Dome/Sun")->Get<Light>());
    // The document's shadows value of 0 has to survive, although a light that Sky makes itself
    // gets soft shadows.
    EXPECT_EQ(loaded->LightSource()->shadows, Light::Shadows::None);
    EXPECT_EQ(scene->Find("Dome/Light"), nullptr) << "no light is made when one is named";
}

} // namespace
