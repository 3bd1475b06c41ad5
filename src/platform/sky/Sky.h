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
/// "Skybox/Procedural" material, made the scene's sky while this component is active: the
/// gradient follows the day and the light's disc shows the sun by day and the moon by night.
/// The material also carries `_CloudCoverage`, `_CloudAttenuation`, `_CloudSharpness`,
/// `_CloudBrightness` and `_StarBrightness` (0 by day, 1 at night) for a sky shader that draws
/// clouds and stars. Colours are linear RGB in 0..1.
class Sky : public Component {
public:
    SkyCycle cycle;
    float dayLengthMinutes = 30.0f; ///< real minutes a whole day takes at time scale 1
    bool progressTime = true; ///< the time of day runs on with the game's time
    float latitude = 40.0f; ///< degrees north, -90..90: the sun's height at noon is 90 - latitude
    SkyAtmosphere atmosphere;
    SkyClouds clouds;

    glm::vec3 dayColor { 0.56f, 0.68f, 0.82f }; ///< fog and horizon by day
    glm::vec3 duskColor { 0.86f, 0.52f, 0.32f }; ///< tint of the sky and the sun at sunrise and sunset
    glm::vec3 nightColor { 0.03f, 0.04f, 0.08f }; ///< fog and horizon by night
    glm::vec3 dayZenith { 0.24f, 0.45f, 0.80f }; ///< overhead by day
    glm::vec3 nightZenith { 0.01f, 0.015f, 0.04f };
    glm::vec3 groundColor { 0.37f, 0.35f, 0.34f }; ///< below the horizon by day
    glm::vec3 dayAmbient { 0.52f, 0.55f, 0.60f };
    glm::vec3 nightAmbient { 0.06f, 0.07f, 0.11f };
    glm::vec3 sunColor { 1.0f, 0.96f, 0.88f };
    float sunIntensity = 1.0f;
    glm::vec3 moonColor { 0.60f, 0.68f, 0.85f };
    float moonIntensity = 0.25f;
    float sunSize = 0.04f; ///< size of the light's disc in the sky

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
    void ApplyMaterial(float brightness, float haze);

    SkyLight lighting;
    float blend = 1.0f;
    bool night = false;
    glm::vec4 fogColor { 1.0f };
    glm::vec4 ambientColor { 1.0f };
    glm::vec3 sunDirection { 0.0f, 1.0f, 0.0f };
    std::shared_ptr<Material> material;
};

} // namespace engine
