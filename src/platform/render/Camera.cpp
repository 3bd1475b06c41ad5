/*
 * Keeps the list of active cameras in the current context and turns a camera's settings into
 * matrices, point conversions and render calls. Activation appends a camera and stores its index;
 * deactivation and destruction use that index to take it out again. Points go from world to view
 * to clip to viewport to pixels, with sizes taken from the target texture or the screen. Drawing
 * itself is handed to the current SceneRenderer.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/context/Context.h"
#include "platform/render/CameraListener.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(Camera)

namespace {
struct Cameras {
    std::vector<Camera*> list;
    uint64_t made = 0; ///< how many were made this run; orders them by age
};

Cameras& All() { return Context::Current().Get<Cameras>(); }

std::vector<Camera*>& List() { return All().list; }
} // namespace

// Takes the next number, from 1 up, so main() can compare ages even after removals have shuffled
// the list.
Camera::Camera()
    : order(++All().made)
{
}

void Camera::Reflect(Reflector& r)
{
    r.Field("fieldOfView", fieldOfView);
    r.Field("nearClipPlane", nearClipPlane);
    r.Field("farClipPlane", farClipPlane);
    r.Field("orthographic", orthographic);
    r.Field("orthographicSize", orthographicSize);
    r.Field("cullingMask", cullingMask);
    r.Field("clearFlags", clearFlags);
    r.Field("backgroundColor", backgroundColor);
    r.Field("depth", depth);
    r.Field("rect", rect);
    r.Field("targetTexture", targetTexture);
    r.Field("followsDrawDistance", followsDrawDistance);
}

void Camera::OnActivate()
{
    // A second activation must not list the camera twice, as removal clears a single slot.
    if (listSlot >= 0) return;
    listSlot = static_cast<int>(List().size());
    List().push_back(this);
}

// Removes in constant time by moving the last camera into the freed slot: with A, B, C listed,
// removing A leaves C, B.
void Camera::OnDeactivate()
{
    if (listSlot < 0) return;
    auto& list = List();
    Camera* last = list.back();
    list[static_cast<size_t>(listSlot)] = last;
    last->listSlot = listSlot;
    list.pop_back();
    // Must come last: when this camera is itself the last entry, the update of last->listSlot has
    // just written the old slot back into it.
    listSlot = -1;
}

// Without this the list would keep a pointer to a destroyed camera. It does nothing if the camera
// was already deactivated.
Camera::~Camera() { OnDeactivate(); }

const std::vector<Camera*>& Camera::Active() { return List(); }

Camera* Camera::main()
{
    Camera* found = nullptr;
    // The list is unordered; the camera made first wins.
    for (Camera* camera : List())
        if (camera->gameObject().CompareTag("MainCamera") && (!found || camera->order < found->order)) found = camera;
    return found;
}

void Camera::Render()
{
    // One list serves both loops, so a listener told of the start is also told of the end.
    auto listeners = gameObject().GetAll<CameraListener>();
    for (CameraListener* listener : listeners)
        listener->OnPreRender(*this);
    // Without a renderer nothing is drawn, but the count still rises for code that reads
    // RenderCount().
    if (SceneRenderer* renderer = SceneRenderer::Current())
        renderer->RenderCamera(*this);
    else
        CountRender();
    for (CameraListener* listener : listeners)
        listener->OnPostRender(*this);
}

bool Camera::RenderToCubemap(Cubemap& cubemap, int faceMask)
{
    SceneRenderer* renderer = SceneRenderer::Current();
    if (!renderer) return false;
    renderer->RenderCubemap(*this, cubemap, faceMask);
    return true;
}

void Camera::SetReplacementShader(const Shader* shader, std::string tag)
{
    replacement = shader;
    // Clearing the shader drops the tag too, so no old tag stays behind with a null shader.
    replacementTagName = shader ? std::move(tag) : std::string();
}

glm::ivec2 Camera::pixelSize() const
{
    glm::vec2 full = targetTexture ? glm::vec2(targetTexture->Width(), targetTexture->Height())
                                   : glm::vec2(Screen::width(), Screen::height());
    // At least one pixel a side keeps aspect() from dividing by zero. A 1920x1080 target with a
    // rect 0.5 wide and 0.25 high gives 960x270.
    glm::vec2 size = glm::max(glm::vec2(1.0f), glm::round(full * glm::vec2(rect.z, rect.w)));
    return glm::ivec2(size);
}

float Camera::aspect() const
{
    glm::ivec2 size = pixelSize();
    return static_cast<float>(size.x) / static_cast<float>(size.y);
}

glm::mat4 Camera::worldToCameraMatrix() const
{
    const Transform& t = transform();
    // Built from position and rotation without scale, so a scaled object does not stretch the
    // view.
    glm::mat4 placement = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(placement);
}

glm::mat4 Camera::ProjectionFor(float aspectRatio) const
{
    // Near is kept above zero and far is pushed beyond it, because the projection divides by their
    // difference.
    float nearPlane = glm::max(nearClipPlane, 1e-4f);
    float farPlane = glm::max(farClipPlane, nearPlane + 1e-3f);
    if (orthographic) {
        // Size 5 at aspect 2 spans -10..10 across and -5..5 up.
        float h = orthographicSize, w = orthographicSize * aspectRatio;
        return glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(
        glm::radians(glm::clamp(fieldOfView, 0.01f, 179.0f)), aspectRatio, nearPlane, farPlane);
}

glm::mat4 Camera::projectionMatrix() const { return ProjectionFor(aspect()); }

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // In perspective clip.w is the depth in front, so a point in the camera's own plane would
    // divide by zero; it reports the viewport's centre instead.
    if (std::abs(clip.w) < 1e-9f) return glm::vec3(0.5f, 0.5f, view.z);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to 0..1, so 0.5 becomes 0.75. z stays the view depth, which is negative for
    // points behind the camera.
    return glm::vec3(ndc * 0.5f + 0.5f, view.z);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    glm::vec3 viewport = WorldToViewportPoint(world);
    glm::vec2 full = targetTexture ? glm::vec2(targetTexture->Width(), targetTexture->Height())
                                   : glm::vec2(Screen::width(), Screen::height());
    // With a target 1920 wide and a rect x and width of 0.5, the viewport's centre lands at 960 +
    // 0.5 * 960 = 1440.
    glm::vec2 origin = full * glm::vec2(rect.x, rect.y);
    return glm::vec3(origin + glm::vec2(viewport) * glm::vec2(pixelSize()), viewport.z);
}

} // namespace engine
