#include "platform/sky/Sky.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/sky/SkyPattern.h"
#include "platform/time/Time.h"

namespace engine {

REGISTER_COMPONENT(Sky)

namespace {

constexpr float kReferenceBrightness = 1.0f; ///< atmosphere brightness at which the colours show as set
constexpr float kTwilightDegrees = 6.0f; ///< civil twilight: the blend eases over ±6° of sun height
const glm::vec3 kLuma { 0.2126f, 0.7152f, 0.0722f }; // Rec. 709

float SmoothStep(float edge0, float edge1, float x)
{
    float t = Math::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

glm::vec3 Clamp01(const glm::vec3& color) { return glm::clamp(color, glm::vec3(0.0f), glm::vec3(1.0f)); }
glm::vec3 Grey(const glm::vec3& color) { return glm::vec3(glm::dot(color, kLuma)); }

/// How strongly dawn or dusk shows, 0..1, from the sun's height in degrees: most 2° below the
/// horizon, gone 14° either side of that.
float DuskAmount(float elevation) { return 1.0f - SmoothStep(0.0f, 14.0f, std::abs(elevation + 2.0f)); }

} // namespace

void Sky::Reflect(Reflector& r)
{
    r.Field("cycle", cycle);
    r.Field("dayLengthMinutes", dayLengthMinutes);
    r.Field("progressTime", progressTime);
    r.Field("latitude", latitude);
    r.Field("atmosphere", atmosphere);
    r.Field("clouds", clouds);
    r.Field("dayColor", dayColor);
    r.Field("duskColor", duskColor);
    r.Field("nightColor", nightColor);
    r.Field("dayZenith", dayZenith);
    r.Field("nightZenith", nightZenith);
    r.Field("groundColor", groundColor);
    r.Field("dayAmbient", dayAmbient);
    r.Field("nightAmbient", nightAmbient);
    r.Field("sunColor", sunColor);
    r.Field("sunIntensity", sunIntensity);
    r.Field("moonColor", moonColor);
    r.Field("moonIntensity", moonIntensity);
    r.Field("sunSize", sunSize);
    r.Field("cloudSpeed", cloudSpeed);
    r.Field("lightSource", lightSource);
}

void Sky::OnCreate()
{
    material = std::make_shared<Material>(Shader::Find("Skybox/Procedural"));
    material->name = "Sky";
    material->SetTexture("_MainTex", SkyPattern::CloudTexture());
    FindLight();
    UpdateCelestials();
}

void Sky::OnActivate()
{
    RenderSettings::SetSkybox(material);
    UpdateCelestials();
}

void Sky::OnFrame()
{
    if (progressTime) cycle.Advance(Time::Delta(), dayLengthMinutes);
    // The clouds drift with the game's time (a paused game holds them), along a slant so the
    // pattern does not seem to slide along a road; the pattern tiles, so the drift wraps.
    cloudDrift = glm::fract(cloudDrift + glm::vec2(0.8f, 0.6f) * (cloudSpeed * Time::Delta()));
    UpdateCelestials();
}

void Sky::OnDeactivate()
{
    if (RenderSettings::skybox() == material) RenderSettings::SetSkybox(nullptr);
}

void Sky::FindLight()
{
    if (lightSource) return;
    GameObject* holder = nullptr;
    if (Transform* child = transform().FindChild("Light"))
        holder = &child->gameObject();
    else
        holder = gameObject().GetScene()->CreateObject("Light", &gameObject());
    Light* found = holder->Get<Light>();
    if (!found) {
        found = holder->Add<Light>();
        found->type = Light::Type::Directional;
        found->shadows = Light::Shadows::Soft;
    }
    lightSource = found;
}

float Sky::SunElevation() const { return std::asin(std::clamp(sunDirection.y, -1.0f, 1.0f)) * Math::kRad2Deg; }

void Sky::UpdateCelestials()
{
    // Equinox sun: hour angle H from local noon, observer at `latitude`; x east, y up, z north.
    float hourAngle = (cycle.Hour() - 12.0f) * 15.0f * Math::kDeg2Rad;
    float phi = std::clamp(latitude, -90.0f, 90.0f) * Math::kDeg2Rad;
    sunDirection = glm::normalize(
        glm::vec3(-std::sin(hourAngle), std::cos(phi) * std::cos(hourAngle), -std::sin(phi) * std::cos(hourAngle)));
    float elevation = SunElevation();

    blend = SmoothStep(-kTwilightDegrees, kTwilightDegrees, elevation);
    night = sunDirection.y < 0.0f;

    // The sky's own daylight runs wider than the blend, from nautical twilight to 8° up, and
    // grows on as the sun climbs: the day is brighter at noon than at ten.
    float day = SmoothStep(-12.0f, 8.0f, elevation);
    float height = SmoothStep(0.0f, 60.0f, elevation);
    float level = 0.45f + 0.55f * height;
    float dusk = DuskAmount(elevation);
    // Low sun: orange; below the horizon the glow deepens to red and dims.
    glm::vec3 glow = Math::Lerp(glm::vec3(0.92f, 0.3f, 0.14f), duskColor, SmoothStep(-8.0f, 1.0f, elevation));
    glow = Math::Lerp(glow, glm::vec3(1.0f, 0.82f, 0.6f), SmoothStep(3.0f, 12.0f, elevation));
    glow *= 0.6f + 0.4f * SmoothStep(-11.0f, -2.0f, elevation);

    // The atmosphere's brightness shows gently: a tenth less brightness, a twentieth less light.
    float exposure = std::sqrt(std::max(atmosphere.brightness, 0.0f) / kReferenceBrightness);
    float haze = Math::Clamp01(atmosphere.fogginess);

    float share = std::pow(Math::Clamp01(clouds.coverage), 1.5f); // the sky covered, see ApplyMaterial
    float cloudLight = 1.0f - share * (1.0f - Math::Clamp01(clouds.attenuation));
    lighting.isMoon = night;
    if (night) {
        lighting.direction = sunDirection; // from the moon, opposite the sun
        lighting.color = Clamp01(moonColor);
        lighting.intensity = std::max(moonIntensity, 0.0f) * SmoothStep(0.0f, 10.0f, -elevation) * cloudLight;
    } else {
        lighting.direction = -sunDirection;
        lighting.color = Clamp01(Math::Lerp(Math::Lerp(glow, duskColor, 0.5f), sunColor, SmoothStep(0.0f, 20.0f, elevation)));
        lighting.intensity = std::max(sunIntensity, 0.0f) * SmoothStep(-2.0f, 8.0f, elevation)
            * (0.8f + 0.2f * height) * cloudLight;
    }
    lighting.intensity *= std::min(exposure, 1.25f);


    skyZenith = Math::Lerp(nightZenith, dayZenith * level, day);
    skyHorizon = Math::Lerp(nightColor, dayColor * (0.65f + 0.35f * level), day);
    // Haze greys the sky towards its own lightness, the horizon most; so does a thick cover.
    float grey = Math::Clamp01(0.35f * haze + 0.15f * share);
    skyZenith = Math::Lerp(skyZenith, Grey(skyZenith) * 1.15f, grey);
    skyHorizon = Math::Lerp(skyHorizon, Grey(skyHorizon) * 1.05f, Math::Clamp01(grey + 0.2f * haze));
    glowColor = Clamp01(glow);
    glowStrength = 1.8f * dusk * (1.0f - 0.6f * haze) * (1.0f - 0.6f * share);

    // Clouds: white in the sun, tinged at dawn and dusk, a dull blue-grey at night (what the
    // town's lights and the moon give them).
    glm::vec3 cloudDay = glm::vec3(1.0f, 0.995f, 0.985f) * (0.75f + 0.35f * level);
    glm::vec3 cloudNight = nightColor * 1.5f;
    cloudColor = Math::Lerp(cloudNight, cloudDay, day);
    cloudColor = Math::Lerp(cloudColor, glowColor * 0.8f, 0.25f * dusk);
    cloudColor *= std::max(clouds.brightness, 0.0f);
    cloudColor = Math::Lerp(cloudColor, Grey(cloudColor), 0.5f * haze);

    // The fog is the horizon's colour, warmed at dusk, so far geometry meets the sky.
    glm::vec3 fog = Math::Lerp(skyHorizon, glowColor, 0.45f * dusk * (1.0f - 0.6f * haze));
    fog *= exposure;
    fogColor = glm::vec4(Clamp01(fog), 1.0f);

    // Twilight lights the ground longer than it colours the sky.
    glm::vec3 ambient
        = Math::Lerp(nightAmbient, dayAmbient * (0.75f + 0.25f * height), SmoothStep(-12.0f, 3.0f, elevation));
    ambient = Math::Lerp(ambient, glowColor * 0.6f, 0.25f * dusk);
    ambient *= exposure * (1.0f - 0.3f * haze);
    ambientColor = glm::vec4(Clamp01(ambient), 1.0f);

    if (Light* light = lightSource.get()) {
        light->transform().SetRotation(Math::LookRotation(lighting.direction));
        light->color = glm::vec4(lighting.color, 1.0f);
        light->intensity = lighting.intensity;
    }
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetAmbientLight(ambientColor);
    ApplyMaterial(exposure, haze, share);
}

void Sky::ApplyMaterial(float exposure, float haze, float cover)
{
    if (!material) return;
    float elevation = SunElevation();
    material->SetColor("_SkyTint", glm::vec4(Clamp01(skyZenith), 1.0f));
    material->SetColor("_SkyHorizon", glm::vec4(Clamp01(skyHorizon), 1.0f));
    material->SetColor("_GroundColor", glm::vec4(Clamp01(groundColor * Math::Lerp(0.15f, 1.0f, blend)), 1.0f));
    material->SetFloat("_Exposure", exposure);
    material->SetFloat("_SunSize", std::max(sunSize, 0.0f));
    material->SetVector("_SunDir", glm::vec4(sunDirection, 1.0f));
    // The disc sets behind the horizon; its halo thins with haze.
    float sunUp = SmoothStep(-1.5f, 0.5f, elevation);
    glm::vec3 disc = Math::Lerp(glowColor * 1.4f, glm::vec3(1.0f, 0.98f, 0.92f), SmoothStep(0.0f, 15.0f, elevation));
    material->SetColor("_SunTint", glm::vec4(Clamp01(disc) * sunUp, sunUp * (1.0f - 0.5f * haze)));
    float moonUp = SmoothStep(0.0f, 6.0f, -elevation);
    material->SetColor("_MoonColor", glm::vec4(0.95f, 0.95f, 0.90f, moonUp * (1.0f - 0.5f * haze)));
    material->SetColor("_DuskColor", glm::vec4(glowColor, glowStrength));
    float sharp = Math::Clamp01(clouds.sharpness);
    float thickDark = 0.1f + 0.15f * sharp + 0.45f * cover * cover;
    material->SetColor("_CloudColor", glm::vec4(Clamp01(cloudColor), Math::Clamp01(thickDark)));
    material->SetVector("_CloudParams", glm::vec4(cover, Math::Lerp(0.2f, 0.05f, sharp), cloudDrift.x, cloudDrift.y));
    // Stars come out once the sun is 4° down and are all there from 12° down.
    material->SetFloat("_StarBrightness", SmoothStep(-4.0f, -12.0f, elevation) * (1.0f - 0.7f * haze));
}

} // namespace engine
