/*
 * Drives a shower around a followed transform. Each late frame OnLateFrame turns the settings and
 * the eye's smoothed motion into a RainField::Frame, lets the field write the streaks into this
 * component's mesh and moves the child that draws it to the eye. When no rain should fall, Hide
 * switches the renderer off and empties the mesh, and the next wet frame fills it again. The clock
 * and the eye's last position and velocity carry over from frame to frame.
 */
#include "platform/rain/RainEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace engine {

REGISTER_COMPONENT(RainEffect)

namespace {

constexpr float kLongestStreak = 1.2f; ///< metres, however fast the camera runs into the rain

} // namespace

void RainEffect::Reflect(Reflector& r)
{
    r.Field("intensity", intensity);
    r.Field("maxStreaks", maxStreaks);
    r.Field("radius", radius);
    r.Field("height", height);
    r.Field("slowFall", slowFall);
    r.Field("fastFall", fastFall);
    r.Field("streakSeconds", streakSeconds);
    r.Field("streakWidth", streakWidth);
    r.Field("color", color);
    r.Field("wind", wind);
    r.Field("target", target);
}

// Infinity also counts as 0, so a bad result upstream stops the rain instead of starting a
// downpour.
void RainEffect::SetIntensity(float value) { intensity = std::isfinite(value) ? Math::Clamp01(value) : 0.0f; }

bool RainEffect::IsFalling() const { return isActiveAndEnabled() && intensity > 0.0f; }

void RainEffect::OnStart()
{
    if (maxStreaks > kMostStreaks)
        Log::Warn("rain: {}: maxStreaks {} is cut to {}", gameObject().Path(), maxStreaks, kMostStreaks);
}

void RainEffect::OnDeactivate()
{
    Hide();
    // Forgetting the last eye position keeps a move made while switched off from being read as one
    // huge speed.
    seenEye = false;
}

Transform* RainEffect::Around() const
{
    if (Transform* own = target.get()) return own;
    Camera* camera = Camera::main();
    return camera ? &camera->transform() : nullptr;
}

void RainEffect::Hide()
{
    drawn = 0;
    MeshRenderer* streaks = renderer.get();
    // Dry frames call this again and again; once the renderer is off they stop here, so the mesh
    // is emptied and marked changed only once.
    if (!streaks || !streaks->enabled()) return;
    streaks->SetEnabled(false);
    // Nothing of the shower is kept while it is dry.
    if (mesh) {
        mesh->positions.clear();
        mesh->normals.clear();
        mesh->uvs.clear();
        mesh->colors.clear();
        mesh->indices.clear();
        mesh->MarkChanged();
    }
}

bool RainEffect::EnsureStreaks()
{
    if (renderer) return true;
    Scene* scene = gameObject().GetScene();
    if (!scene) return false;
    // A child or renderer that already exists is reused, so only what is missing gets made.
    GameObject* child = gameObject().Find(kStreaksName);
    if (!child) {
        child = scene->CreateObject(kStreaksName, &gameObject());
        child->SetLayer(gameObject().Layer());
    }
    MeshRenderer* streaks = child->Get<MeshRenderer>();
    if (!streaks) streaks = child->Add<MeshRenderer>();
    streaks->castShadows = false;
    streaks->receiveShadows = false;
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    material->name = "Rain/Streaks";
    streaks->SetSharedMaterial(material);
    // A mesh of its own, also when this object is a copy of another rain.
    mesh = std::make_shared<Mesh>();
    mesh->name = "Rain";
    streaks->SetMesh(mesh);
    renderer = streaks;
    return true;
}

void RainEffect::OnLateFrame()
{
    // The intensity is tested first and EnsureStreaks runs last, so dry rain neither looks for a
    // camera nor creates the child.
    Transform* around = intensity > 0.0f ? Around() : nullptr;
    if (!around || maxStreaks <= 0 || !EnsureStreaks()) {
        Hide();
        return;
    }
    float dt = Time::Delta();
    clock += dt;
    glm::vec3 eye = around->position();
    // The velocity moves a fifth of the way to the measured one each frame, which softens jerks:
    // from rest, a camera at 10 m/s reads as 2, then 3.6. The dt test avoids dividing by zero and
    // holds the last value while time stands still.
    if (seenEye && dt > 0.0f) eyeVelocity = glm::mix(eyeVelocity, (eye - lastEye) / dt, 0.2f);
    lastEye = eye;
    seenEye = true;

    float strength = Math::Clamp01(intensity);
    RainField::Frame frame;
    frame.centre = eye;
    frame.eye = eye;
    frame.count = static_cast<int32_t>(std::lround(static_cast<float>(std::min(maxStreaks, kMostStreaks)) * strength));
    frame.radius = radius;
    frame.height = height;
    frame.time = clock;
    // At strength 0.5 the default speeds give a fall of 8.5 m/s.
    frame.velocity = wind + glm::vec3(0.0f, -Math::Lerp(slowFall, fastFall, strength), 0.0f);
    // Seen from a moving camera the streaks slant into its way.
    glm::vec3 apparent = frame.velocity - eyeVelocity;
    frame.slant = apparent;
    // With the defaults, a downpour seen from a resting camera has an apparent speed of about 11
    // m/s and streaks of about 0.5 m; the cap takes over near 27 m/s.
    frame.length = std::min(glm::length(apparent) * streakSeconds, kLongestStreak);
    frame.width = streakWidth;
    // The opacity runs from 0.4 of the colour's alpha in the faintest rain to all of it at full
    // strength.
    frame.color = glm::vec4(glm::vec3(color), color.a * (0.4f + 0.6f * strength));

    GameObject& streaks = renderer->gameObject();
    // The mesh is written relative to frame.centre, which is the eye, so the child must stand
    // exactly there. The identity rotation keeps a turned parent from tilting the rain.
    streaks.transform().SetPositionAndRotation(eye, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    drawn = field.Write(frame, *mesh);
    if (!renderer->enabled()) renderer->SetEnabled(true);
    ++updates;
}

} // namespace engine
