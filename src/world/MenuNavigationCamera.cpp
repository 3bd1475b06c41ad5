#include "world/MenuNavigationCamera.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"

namespace game {

REGISTER_COMPONENT(MenuNavigationCamera)

void MenuNavigationCamera::Reflect(engine::Reflector& r)
{
    r.Field("bcolor", bcolor);
    r.Field("view", view);
}

engine::Camera* MenuNavigationCamera::Own() const { return gameObject().Get<engine::Camera>(); }

void MenuNavigationCamera::OnCreate()
{
    engine::Camera* camera = Own();
    if (!camera) {
        engine::Log::Warn("world: {}: no camera; the menu map stays blank", gameObject().Path());
        return;
    }
    // Rendered by this component only, never by the frame's own camera pass.
    camera->SetEnabled(false);
}

bool MenuNavigationCamera::Showing() const
{
    const engine::GameObject* picture = view.get();
    return picture && picture->activeInHierarchy();
}

void MenuNavigationCamera::OnLateFrame()
{
    if (!Showing()) return;
    // After the frame's steps, so the map shows where the player just dragged it.
    if (engine::Camera* camera = Own()) camera->Render();
}

void MenuNavigationCamera::OnPreRender(engine::Camera&)
{
    revertFogState = engine::RenderSettings::fog();
    acolor = engine::RenderSettings::ambientLight();
    engine::RenderSettings::SetFog(false);
    engine::RenderSettings::SetAmbientLight(bcolor);
    engine::RenderSettings::SetAmbientSkyColor(bcolor);
}

void MenuNavigationCamera::OnPostRender(engine::Camera&)
{
    engine::RenderSettings::SetFog(revertFogState);
    engine::RenderSettings::SetAmbientLight(acolor);
    engine::RenderSettings::SetAmbientSkyColor(acolor);
}

} // namespace game
