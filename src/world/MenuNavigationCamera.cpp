/*
 * Draws the menu's map on demand and saves renders while nothing has changed. OnCreate switches
 * the camera off; OnLateFrame then compares a digest of the view and the shown objects with that
 * of the last render and calls Render when it differs or the picture is too old. Around that
 * render OnPreRender swaps in the map's own light and OnPostRender puts the scene's back, so the
 * two must run as a pair.
 */
#include "world/MenuNavigationCamera.h"

#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Time.h"

namespace game {

REGISTER_COMPONENT(MenuNavigationCamera)

void MenuNavigationCamera::Reflect(engine::Reflector& r)
{
    r.Field("bcolor", bcolor);
    r.Field("view", view);
    r.Field("content", content);
    r.Field("refresh", refresh);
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

// Without a picture assigned this is false, so the map is not rendered at all.
bool MenuNavigationCamera::Showing() const
{
    const engine::GameObject* picture = view.get();
    return picture && picture->activeInHierarchy();
}

namespace {
/// FNV-1a over the bytes of `value`.
template <class T> void Mix(uint64_t& digest, const T& value)
{
    // Compares raw bytes, not values, so T must be trivially copyable and free of padding, whose
    // bytes could differ between equal values.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes)
        digest = (digest ^ b) * 1099511628211ull;
}

// The active flag goes in before the early return, so hiding an object changes the digest, while
// changes below a hidden one do not. Positions of the objects are not mixed in; a moved one shows
// at the next timed refresh.
void MixTree(uint64_t& digest, const engine::GameObject& object)
{
    Mix(digest, object.activeSelf());
    if (!object.activeSelf()) return;
    if (const auto* renderer = object.Get<engine::MeshRenderer>())
        for (const auto& slot : renderer->sharedMaterials())
            if (const engine::Material* material = slot.get()) Mix(digest, material->Version());
    for (const engine::Transform* child : object.transform().Children())
        MixTree(digest, child->gameObject());
}
} // namespace

uint64_t MenuNavigationCamera::Look(const engine::Camera& camera) const
{
    uint64_t digest = 14695981039346656037ull;
    Mix(digest, camera.transform().position());
    Mix(digest, camera.transform().rotation());
    Mix(digest, camera.fieldOfView);
    // A replaced target texture has to be drawn into even if the view is the same.
    Mix(digest, camera.targetTexture ? camera.targetTexture->GlTexture() : 0u);
    if (const engine::GameObject* shown = content.get()) MixTree(digest, *shown);
    return digest;
}

void MenuNavigationCamera::OnLateFrame()
{
    if (!Showing()) {
        // Forgetting the last render makes the map draw in the first frame it shows again,
        // whatever the digest says.
        lastRender = -1.0;
        return;
    }
    engine::Camera* camera = Own();
    if (!camera) return;
    // After the frame's steps, so the map shows where the player just dragged it. An unchanged
    // map keeps its picture: the software rasteriser pays for every render.
    const uint64_t look = Look(*camera);
    const double now = engine::Time::RealNow();
    // With a refresh of 2 s, an unchanged map rendered at 10.0 s is skipped until 12.0 s.
    if (lastRender >= 0.0 && look == lastLook && now - lastRender < refresh) return;
    camera->Render();
    lastLook = look;
    lastRender = now;
}

void MenuNavigationCamera::OnPreRender(engine::Camera&)
{
    // Saved before anything is overwritten; these settings are shared with the rest of the scene.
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
