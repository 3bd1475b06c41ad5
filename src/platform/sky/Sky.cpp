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
#include "platform/time/Time.h"

namespace engine {

REGISTER_COMPONENT(Sky)

namespace {

constexpr float kReferenceBrightness = 1.5f; ///< atmosphere brightness at which the colours show as set
constexpr float kTwilightDegrees = 6.0f; ///< civil twilight: the blend eases over ±6° of sun height
constexpr float kDuskDegrees = 12.0f; ///< the dusk tint fades out this far from the horizon
const glm::vec3 kLuma { 0.2126f, 0.7152f, 0.0722f }; // Rec. 709

float SmoothStep(float edge0, float edge1, float x)
{
    float t = Math::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

glm::vec3 Clamp01(const glm::vec3& color) { return glm::clamp(color, glm::vec3(0.0f), glm::vec3(1.0f)); }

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
    r.Field("lightSource", lightSource);
}

void Sky::OnCreate()
{
    material = std::make_shared<Material>(Shader::Find("Skybox/Procedural"));
    material->name = "Sky";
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

    float cover = Math::Clamp01(clouds.coverage);
    float cloudLight = 1.0f - cover * (1.0f - Math::Clamp01(clouds.attenuation));
    lighting.isMoon = night;
    if (night) {
        lighting.direction = sunDirection; // from the moon, opposite the sun
        lighting.color = Clamp01(moonColor);
        lighting.intensity = std::max(moonIntensity, 0.0f) * SmoothStep(0.0f, 10.0f, -elevation) * cloudLight;
    } else {
        lighting.direction = -sunDirection;
        lighting.color = Clamp01(Math::Lerp(duskColor, sunColor, SmoothStep(0.0f, 20.0f, elevation)));
        lighting.intensity = std::max(sunIntensity, 0.0f) * SmoothStep(0.0f, 10.0f, elevation) * cloudLight;
    }

    float brightness = std::max(atmosphere.brightness, 0.0f) / kReferenceBrightness;
    float haze = Math::Clamp01(atmosphere.fogginess);
    float dusk = Math::Clamp01(1.0f - std::abs(elevation) / kDuskDegrees);
    glm::vec3 fog = Math::Lerp(nightColor, dayColor, blend);
    fog = Math::Lerp(fog, duskColor, 0.5f * dusk * dusk);
    fog *= brightness;
    // Haze greys the colour towards its own lightness.
    fog = Math::Lerp(fog, glm::vec3(glm::dot(fog, kLuma)), 0.7f * haze);
    fogColor = glm::vec4(Clamp01(fog), 1.0f);

    glm::vec3 ambient = Math::Lerp(nightAmbient, dayAmbient, blend) * brightness * (1.0f - 0.3f * haze);
    ambientColor = glm::vec4(Clamp01(ambient), 1.0f);

    if (Light* light = lightSource.get()) {
        light->transform().SetRotation(Math::LookRotation(lighting.direction));
        light->color = glm::vec4(lighting.color, 1.0f);
        light->intensity = lighting.intensity;
    }
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetAmbientLight(ambientColor);
    ApplyMaterial(brightness, haze);
}

void Sky::ApplyMaterial(float brightness, float haze)
{
    if (!material) return;
    float cover = Math::Clamp01(clouds.coverage);
    float dusk = Math::Clamp01(1.0f - std::abs(SunElevation()) / kDuskDegrees);
    glm::vec3 zenith = Math::Lerp(nightZenith, dayZenith, blend);
    zenith = Math::Lerp(zenith, duskColor, 0.25f * dusk * dusk);
    // Haze and cloud cover grey the sky towards the clouds' colour.
    glm::vec3 grey = glm::vec3(glm::dot(zenith, kLuma) * std::max(clouds.brightness, 0.0f));
    zenith = Math::Lerp(zenith, grey, Math::Clamp01(0.7f * haze + 0.3f * cover));
    // The sky shader lightens its horizon towards white; a low exposure keeps the night dark.
    float daylight = Math::Lerp(0.25f, 1.0f, blend);
    material->SetColor("_SkyTint", glm::vec4(Clamp01(zenith / daylight), 1.0f));
    material->SetColor("_GroundColor", glm::vec4(Clamp01(groundColor), 1.0f));
    material->SetFloat("_Exposure", daylight * brightness);
    material->SetFloat("_SunSize", std::max(sunSize, 0.0f));
    material->SetFloat("_CloudCoverage", cover);
    material->SetFloat("_CloudAttenuation", Math::Clamp01(clouds.attenuation));
    material->SetFloat("_CloudSharpness", Math::Clamp01(clouds.sharpness));
    material->SetFloat("_CloudBrightness", std::max(clouds.brightness, 0.0f));
    material->SetFloat("_StarBrightness", (1.0f - blend) * (1.0f - cover));
}

} // namespace engine
