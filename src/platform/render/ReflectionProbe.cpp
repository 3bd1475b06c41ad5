/*
 * Gives the scene its reflections: on start the probe hands its cube map to RenderSettings and has
 * the camera on its own object render the scene into it.
 */
#include "platform/render/ReflectionProbe.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(ReflectionProbe)

void ReflectionProbe::Reflect(Reflector& r) { r.Field("cubemap", cubemap); }

void ReflectionProbe::OnStart()
{
    if (!cubemap) cubemap = std::make_shared<Cubemap>();
    RenderSettings::SetCustomReflection(cubemap.shared());
    (void)RenderProbe();
}

bool ReflectionProbe::RenderProbe()
{
    Camera* camera = Get<Camera>();
    if (!camera) {
        Log::Warn("render: {}: the reflection probe has no camera to render with", gameObject().Path());
        return false;
    }
    // Without a cube map this is false and the camera is not asked.
    return cubemap && camera->RenderToCubemap(*cubemap);
}

} // namespace engine
