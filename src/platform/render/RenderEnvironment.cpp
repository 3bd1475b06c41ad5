#include "platform/render/RenderEnvironment.h"

#include "platform/render/RenderSettings.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(RenderEnvironment)

void RenderEnvironment::Reflect(Reflector& r)
{
    r.Field("fog", fog);
    r.Field("fogColor", fogColor);
    r.Field("fogStartDistance", fogStartDistance);
    r.Field("fogEndDistance", fogEndDistance);
    r.Field("ambientLight", ambientLight);
    r.Field("reflectionIntensity", reflectionIntensity);
    r.Field("customReflection", customReflection);
    r.Field("skybox", skybox);
}

void RenderEnvironment::OnActivate() { Apply(); }

void RenderEnvironment::Apply() const
{
    RenderSettings::SetFog(fog);
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetFogStartDistance(fogStartDistance);
    RenderSettings::SetFogEndDistance(fogEndDistance);
    RenderSettings::SetAmbientLight(ambientLight);
    RenderSettings::SetReflectionIntensity(reflectionIntensity);
    RenderSettings::SetCustomReflection(customReflection.shared());
    // A scene whose sky comes from the Sky component names no skybox here; clearing it would
    // leave the flat camera background whichever of the two woke first.
    if (skybox) RenderSettings::SetSkybox(skybox.shared());
}

} // namespace engine
