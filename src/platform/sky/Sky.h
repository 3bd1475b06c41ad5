#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/sky/SkyAtmosphere.h"
#include "platform/sky/SkyClouds.h"
#include "platform/sky/SkyCycle.h"
#include "platform/sky/SkyLight.h"

namespace engine {

class Light;
class Material;

/// Time of day and the sky it gives: the date and hour (`cycle`), which run on by themselves at
/// `dayLengthMinutes` per day, the sun and the moon, the day-night blend and night flag, the
/// light source, the fog colour and the ambient colour. Every frame step lets the time pass and
/// calls UpdateCelestials; code that changes the time or the settings between frames and needs
/// the new values at once calls UpdateCelestials itself.
///
/// The sun keeps an equinox course at `latitude`: it rises in the east (+x) at 06:00, stands
/// highest in the south (-z; north is +z) at 12:00 and sets in the west at 18:00. The moon stands
/// opposite the sun. Night is while the sun is below the horizon.
///
/// What it drives: the directional Light of the light source (its object turned so that +z is
/// the light's direction, its colour and intensity; switching it on and off and its shadows are
/// left to the game), the fog colour and ambient light of RenderSettings, and its own
/// "Skybox/Procedural" material, made the scene's sky while this component is active. The sky
/// it draws: blue by day, brighter the higher the sun, with the sun's disc and a soft glow round
/// it; a warm glow low on the sun's side at dawn and dusk; clouds from a small pattern texture
/// (`clouds`: coverage is the share of sky they cover, so the rain's higher coverage thickens
/// them, sharpness hardens their edges, brightness and attenuation darken them); at night a dark
/// blue sky with stars and the moon opposite the sun. `atmosphere.brightness` brightens or
/// darkens all of it, the light and the ambient (gently: half as much as in proportion), and
/// `atmosphere.fogginess` greys it. The ambient at night stands for moonlight and street light,
/// enough to drive by. The material carries `_SkyTint` (overhead), `_SkyHorizon`, `_GroundColor`,
/// `_Exposure`, `_SunSize`, `_SunDir`, `_SunTint`, `_MoonColor`, `_DuskColor`, `_CloudColor`,
/// `_CloudParams`, `_StarBrightness` (0 by day, 1 at night) and the cloud pattern as `_MainTex`.
/// Colours are linear RGB in 0..1.
class Sky : public Component {
public:
    SkyCycle cycle;
    float dayLengthMinutes = 30.0f; ///< real minutes a whole day takes at time scale 1
    bool progressTime = true; ///< the time of day runs on with the game's time
    float latitude = 40.0f; ///< degrees north, -90..90: the sun's height at noon is 90 - latitude
    SkyAtmosphere atmosphere;
    SkyClouds clouds;

    glm::vec3 dayColor { 0.60f, 0.74f, 0.92f }; ///< fog and horizon by day, the sun high
    glm::vec3 duskColor { 1.0f, 0.48f, 0.18f }; ///< glow low on the sun's side, and the low sun's light
    glm::vec3 nightColor { 0.075f, 0.09f, 0.15f }; ///< fog and horizon by night
    glm::vec3 dayZenith { 0.17f, 0.38f, 0.80f }; ///< overhead by day, the sun high
    glm::vec3 nightZenith { 0.025f, 0.045f, 0.12f };
    glm::vec3 groundColor { 0.37f, 0.35f, 0.34f }; ///< below the horizon by day
    glm::vec3 dayAmbient { 0.52f, 0.55f, 0.60f };
    glm::vec3 nightAmbient { 0.13f, 0.145f, 0.21f }; ///< moonlight and street light
    glm::vec3 sunColor { 1.0f, 0.96f, 0.88f };
    float sunIntensity = 1.0f;
    glm::vec3 moonColor { 0.70f, 0.76f, 0.90f };
    float moonIntensity = 0.35f;
    float sunSize = 0.04f; ///< angular diameter of the sun's disc, radians (the moon's is 0.8 of it)
    float cloudSpeed = 0.004f; ///< drift of the cloud pattern, pattern tiles a second

    /// The directional light it drives; when unset, the Light of the child "Light", made (with
    /// soft shadows) when the child or its light is missing.
    ObjRef<Light> lightSource;

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    void OnDeactivate() override;

    /// Recomputes the sun, the moon, the light, the blend, the night flag and the colours from
    /// the time of day and the settings, and applies them.
    void UpdateCelestials();

    /// Daylight from 0 (night) to 1 (day), easing over the twilight while the sun is within 6°
    /// of the horizon; 0.5 at sunrise and sunset.
    float DayNightBlend() const { return blend; }
    bool IsNight() const { return night; }
    /// The light source: the sun by day, the moon by night; null before creation.
    Light* LightSource() const { return lightSource.get(); }
    /// What the light source is given.
    const SkyLight& Lighting() const { return lighting; }
    /// RGBA, alpha 1.
    glm::vec4 FogColor() const { return fogColor; }
    glm::vec4 AmbientColor() const { return ambientColor; }
    /// Unit world directions towards the sun and the moon.
    glm::vec3 SunDirection() const { return sunDirection; }
    glm::vec3 MoonDirection() const { return -sunDirection; }
    /// Degrees above the horizon, -90..90.
    float SunElevation() const;
    /// The sky material this sky draws with; null before creation.
    const std::shared_ptr<Material>& SkyMaterial() const { return material; }

private:
    void FindLight();
    /// `exposure`: the atmosphere's brightness as it shows; `cover`: the share of sky clouded.
    void ApplyMaterial(float exposure, float haze, float cover);

    SkyLight lighting;
    float blend = 1.0f;
    bool night = false;
    glm::vec4 fogColor { 1.0f };
    glm::vec4 ambientColor { 1.0f };
    glm::vec3 sunDirection { 0.0f, 1.0f, 0.0f };
    std::shared_ptr<Material> material;
    glm::vec2 cloudDrift { 0.0f };
    /// Worked out by UpdateCelestials for the material.
    glm::vec3 skyZenith { 0.0f }, skyHorizon { 0.0f }, glowColor { 0.0f }, cloudColor { 0.0f };
    float glowStrength = 0.0f;
};

} // namespace engine
