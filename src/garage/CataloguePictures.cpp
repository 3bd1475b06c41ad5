/*
 * Queues the catalogue's entries at the start and works them off in a coroutine, one picture a
 * frame. For each entry the visible meshes of its template are mirrored onto a temporary stage,
 * framed by a camera fitted to their bounds, rendered into a texture, read back and registered as
 * a sprite. The world's lighting is changed only around that single render. The queue outlives a
 * switch-off, which is how OnActivate can take up the remainder.
 */
#include "garage/CataloguePictures.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "garage/TruckList.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/time/NextFrame.h"
#include "platform/ui/Sprites.h"

namespace game {

REGISTER_COMPONENT(CataloguePictures)

namespace {

// No named layer: only the picture camera draws it, and only while the stage exists.
constexpr int kStageLayer = 31;
// Far below the ground, out of reach of the world's lamps.
const glm::vec3 kStagePosition(0.0f, -5000.0f, 0.0f);
constexpr float kFieldOfView = 28.0f; // degrees, vertical: a long lens flattens less

// Copies what `original` shows under `parent`: its mesh and materials shared, without any of
// the behaviour (bodies, sounds, scripts).
void MirrorRenderer(const engine::GameObject& original, engine::GameObject& copy, bool& drew)
{
    // `drew` is set but not cleared, so one flag handed through the whole tree ends true as soon
    // as a single renderer was mirrored.
    auto* renderer = original.Get<engine::MeshRenderer>();
    if (!renderer || !renderer->enabled()) return;
    renderer->EnsureMesh();
    if (!renderer->mesh()) return;
    auto* shown = copy.Add<engine::MeshRenderer>();
    shown->SetMesh(renderer->mesh());
    shown->SetSharedMaterials(renderer->sharedMaterials());
    shown->castShadows = false;
    drew = true;
}

// Mirrors the visible part of a template's tree under `parent`, with the same placement.
void MirrorVisuals(const engine::GameObject& source, engine::GameObject& parent, engine::Scene& scene, bool& drew)
{
    for (engine::Transform* child : source.transform().Children()) {
        engine::GameObject& original = child->gameObject();
        // An inactive child is left out together with everything below it, so parts the template
        // hides affect neither the picture nor the bounds that frame it.
        if (!original.activeSelf()) continue;
        engine::GameObject* copy = scene.CreateObject(original.Name(), &parent);
        // Needed on each copy: the picture camera's mask passes kStageLayer alone.
        copy->SetLayer(kStageLayer);
        copy->transform().SetLocalPosition(child->localPosition());
        copy->transform().SetLocalRotation(child->localRotation());
        copy->transform().SetLocalScale(child->localScale());
        MirrorRenderer(original, *copy, drew);
        MirrorVisuals(original, *copy, scene, drew);
    }
}

engine::BoundingBox StageBounds(const engine::GameObject& stage)
{
    // The boxes are in world space, so the centre already contains the stage's offset and the
    // camera can be placed from it directly.
    engine::BoundingBox bounds;
    for (engine::MeshRenderer* renderer : stage.GetAllInChildren<engine::MeshRenderer>())
        if (renderer->mesh()) bounds.Encapsulate(renderer->worldBounds());
    return bounds;
}

// The world's lighting stands aside for one render: its suns, its fog and its ambient light.
class LightingOverride {
public:
    explicit LightingOverride(const engine::Light& own)
        : fog(engine::RenderSettings::fog())
        , ambient(engine::RenderSettings::ambientLight())
    {
        // A separate vector, so switching lights off inside the loop cannot disturb the list being
        // walked.
        std::vector<engine::Light*> active = engine::Light::Active();
        for (engine::Light* light : active)
            if (light != &own && light->type == engine::Light::Type::Directional) {
                light->SetEnabled(false);
                // Only lights switched off here are noted, so the destructor turns on no others.
                suns.emplace_back(light);
            }
        engine::RenderSettings::SetFog(false);
        engine::RenderSettings::SetAmbientLight({ 0.46f, 0.47f, 0.50f, 1.0f });
    }
    ~LightingOverride()
    {
        // A light destroyed in the meantime comes back null and is skipped.
        for (const engine::ObjRef<engine::Light>& sun : suns)
            if (engine::Light* light = sun.get()) light->SetEnabled(true);
        engine::RenderSettings::SetFog(fog);
        engine::RenderSettings::SetAmbientLight(ambient);
    }
    // A copy would restore the lighting a second time, at the end of its own life.
    LightingOverride(const LightingOverride&) = delete;
    LightingOverride& operator=(const LightingOverride&) = delete;

private:
    bool fog;
    glm::vec4 ambient;
    std::vector<engine::ObjRef<engine::Light>> suns;
};

} // namespace

void CataloguePictures::Reflect(engine::Reflector& r)
{
    r.Field("catalogue", catalogue);
    r.Field("width", width);
    r.Field("height", height);
    r.Field("backdrop", backdrop);
}

void CataloguePictures::OnStart()
{
    // Each side is cut by itself, so the shape can change: 4096 x 240 becomes 2048 x 240. The
    // lower limit of 16 is applied in RenderPicture.
    if (width > kMostPixels || height > kMostPixels) {
        engine::Log::Warn(
            "garage: {}: picture size {} x {} is cut to at most {}", gameObject().Path(), width, height, kMostPixels);
        width = std::min(width, kMostPixels);
        height = std::min(height, kMostPixels);
    }
    if (!engine::GraphicsDevice::Available()) return;
    engine::GameObject* holder = engine::Templates::Load(catalogue);
    const TruckList* list = holder ? holder->Get<TruckList>() : nullptr;
    if (!list) {
        if (holder) engine::Log::Warn("garage: {}: no TruckList; no catalogue pictures", catalogue);
        return;
    }
    // Trucks come first, then trailers. An entry "X" among the trucks is rendered from "Truck/X"
    // and, when it names no image, registered as "Catalogue/X".
    for (auto [entries, folder] : { std::pair { &list->Trucks, "Truck/" }, { &list->Trailers, "Trailer/" } })
        for (const TruckList::Truck& entry : *entries)
            queue.push_back(
                { folder + entry.Name, entry.Image.name().empty() ? "Catalogue/" + entry.Name : entry.Image.name() });
    // Reversed so that RenderQueue can take entries off the back, which is cheap for a vector, and
    // still follow the catalogue's order.
    std::reverse(queue.begin(), queue.end());
    StartRoutine(RenderQueue());
}

void CataloguePictures::OnActivate()
{
    // Switched off and on again: go on where the routine stopped.
    if (IsStarted() && !queue.empty()) StartRoutine(RenderQueue());
}

engine::Routine CataloguePictures::RenderQueue()
{
    while (!queue.empty()) {
        // Taken off the queue before it is rendered: an entry that fails is not tried again, and a
        // routine stopped at the co_await leaves just the entries still to do.
        Pending next = std::move(queue.back());
        queue.pop_back();
        (void)RenderPicture(next.templateName, next.spriteName);
        co_await engine::NextFrame {};
    }
}

bool CataloguePictures::RenderPicture(std::string_view templateName, const std::string& spriteName)
{
    if (!engine::GraphicsDevice::Available()) return false;
    engine::GameObject* model = engine::Templates::Load(templateName);
    if (!model) return false;
    engine::Scene& scene = *gameObject().GetScene();
    // The floor of 16 also keeps the aspect ratio below finite when a height of 0 is configured.
    const int pictureWidth = std::max(width, 16);
    const int pictureHeight = std::max(height, 16);

    engine::GameObject* stage = scene.CreateObject("CataloguePicture");
    // Stays inactive until the model, light and camera are all in place; it is switched on just
    // before it is measured.
    stage->SetActive(false);
    stage->SetLayer(kStageLayer);
    stage->transform().SetPosition(kStagePosition);
    bool drew = false;
    // The model stands at the stage's origin, turned and scaled as its template is.
    engine::GameObject* body = scene.CreateObject(model->Name(), stage);
    body->SetLayer(kStageLayer);
    body->transform().SetLocalRotation(model->transform().localRotation());
    body->transform().SetLocalScale(model->transform().localScale());
    MirrorRenderer(*model, *body, drew);
    MirrorVisuals(*model, *body, scene, drew);
    if (!drew) {
        engine::Log::Warn("garage: {}: the model draws nothing; no picture", templateName);
        engine::Scene::Destroy(stage);
        return false;
    }

    engine::GameObject* sun = scene.CreateObject("Sun", stage);
    auto* light = sun->Add<engine::Light>();
    light->type = engine::Light::Type::Directional;
    light->color = { 1.0f, 0.97f, 0.92f, 1.0f };
    light->intensity = 1.15f;
    light->shadows = engine::Light::Shadows::None;
    sun->transform().SetEulerAngles({ 42.0f, 150.0f, 0.0f });

    engine::GameObject* eye = scene.CreateObject("Camera", stage);
    auto* camera = eye->Add<engine::Camera>();
    // The component stays disabled because the picture comes from the one explicit Render() call
    // below.
    camera->SetEnabled(false);
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = backdrop;
    camera->cullingMask = engine::CullingMask(1u << kStageLayer);
    camera->fieldOfView = kFieldOfView;
    auto texture = std::make_shared<engine::RenderTexture>(pictureWidth, pictureHeight);
    texture->name = spriteName;
    camera->targetTexture = engine::RenderTextureRef(texture);

    stage->SetActive(true);
    const engine::BoundingBox bounds = StageBounds(*stage);
    const glm::vec3 centre = bounds.center();
    // Half the diagonal of the box, thus a sphere around the whole model. The floor of 0.5 keeps
    // the camera at a distance from a very small one.
    const float radius = std::max(glm::length(bounds.extents()), 0.5f);
    // Three-quarter view from the front left, a little above: the cab and one side show.
    const glm::vec3 direction = glm::normalize(glm::vec3(-0.95f, 0.50f, 1.05f));
    const float aspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    const float halfVertical = glm::radians(kFieldOfView) * 0.5f;
    const float halfHorizontal = std::atan(std::tan(halfVertical) * aspect);
    // The narrower half angle decides, so the model fits both ways. At 384 x 240 the aspect is 1.6
    // and the half angles are 14 and about 21.7 degrees; radius / sin(14°) is about 4.13 radii,
    // and the factor 0.8 moves in to about 3.3, using the space the sphere leaves around the
    // model.
    const float distance = radius / std::sin(std::min(halfVertical, halfHorizontal)) * 0.8f;
    eye->transform().SetPosition(centre + direction * distance);
    eye->transform().LookAt(centre);
    // The planes enclose the sphere with half a radius to spare on either side. For a radius of 5
    // the distance is about 16.5, giving about 9 and 24. The 0.05 floor only matters for a much
    // wider field of view, where the distance falls below 1.5 radii.
    camera->nearClipPlane = std::max(0.05f, distance - radius * 1.5f);
    camera->farClipPlane = distance + radius * 1.5f;

    engine::Screenshot::Image image;
    {
        // The block ends its life right after the read-back, so the world's lighting returns
        // before anything else is drawn.
        LightingOverride lighting(*light);
        camera->Render();
        // Capture is told only a size, so the bound read framebuffer decides what it reads. The
        // earlier binding is put back for whoever relies on it.
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, texture->Framebuffer());
        image = engine::Screenshot::Capture(pictureWidth, pictureHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    // Out of every other camera's sight for the rest of the frame, gone at its end.
    stage->SetActive(false);
    engine::Scene::Destroy(stage);

    // The sprite takes over the pixels that were read back and so needs neither the stage nor the
    // render texture afterwards.
    engine::Sprites::Register(
        std::make_shared<engine::Sprite>(spriteName, image.width, image.height, std::move(image.rgba)));
    // Counts successes only, so Rendered() can end below the number of entries queued.
    ++rendered;
    return true;
}

} // namespace game
