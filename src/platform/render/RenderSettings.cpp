/*
 * Stores the scene-wide look in one object of the current Context, which the static getters and
 * setters read and write directly. A setter touches no GL state: the scene renderer reads the
 * values while it draws a view, so a change shows in the views drawn after it.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>

#include "platform/context/Context.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"

namespace engine {

namespace {
struct Settings {
    bool fog = false;
    glm::vec4 fogColor { 0.5f, 0.5f, 0.5f, 1.0f };
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    glm::vec4 ambient { 0.2f, 0.2f, 0.2f, 1.0f };
    float reflectionIntensity = 1.0f;
    // Shared ownership keeps the cube map and the sky material alive while they are set here.
    std::shared_ptr<Cubemap> reflection;
    std::shared_ptr<Material> skybox;
};

Settings& State()
{
    return Context::Current().Get<Settings>();
}
} // namespace

bool RenderSettings::fog() { return State().fog; }
void RenderSettings::SetFog(bool on) { State().fog = on; }
glm::vec4 RenderSettings::fogColor() { return State().fogColor; }
void RenderSettings::SetFogColor(const glm::vec4& color) { State().fogColor = color; }
float RenderSettings::fogStartDistance() { return State().fogStart; }
void RenderSettings::SetFogStartDistance(float metres) { State().fogStart = metres; }
float RenderSettings::fogEndDistance() { return State().fogEnd; }
void RenderSettings::SetFogEndDistance(float metres) { State().fogEnd = metres; }
glm::vec4 RenderSettings::ambientLight() { return State().ambient; }
void RenderSettings::SetAmbientLight(const glm::vec4& color) { State().ambient = color; }
float RenderSettings::reflectionIntensity() { return State().reflectionIntensity; }
void RenderSettings::SetReflectionIntensity(float intensity)
{
    // An intensity of 1.5 is stored as 1.
    State().reflectionIntensity = std::clamp(intensity, 0.0f, 1.0f);
}
// The reference is to the stored pointer itself, so a later set or Reset() changes what it shows;
// copy it to hold on to the cube map.
const std::shared_ptr<Cubemap>& RenderSettings::customReflection() { return State().reflection; }
void RenderSettings::SetCustomReflection(std::shared_ptr<Cubemap> cubemap) { State().reflection = std::move(cubemap); }
const std::shared_ptr<Material>& RenderSettings::skybox() { return State().skybox; }
void RenderSettings::SetSkybox(std::shared_ptr<Material> material) { State().skybox = std::move(material); }
// Assigning a fresh object brings back the initialisers above and lets go of the cube map and the
// sky material.
void RenderSettings::Reset() { State() = Settings {}; }

} // namespace engine
