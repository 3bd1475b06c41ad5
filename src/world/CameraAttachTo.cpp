/*
 * Places the camera at a truck's cab viewpoint and switches truck, dashboard, weather sound and
 * sunlight between an inside and an outside setup. Initialize has to run first, because it
 * captures the culling mask that Activate narrows and Deactivate puts back. Between those two,
 * Update turns drags into a limited yaw and pitch on top of the anchor's rotation. Near clip and
 * sun shadows are saved on entry, while joint drives, volumes and panel sizes return to constants
 * written in Deactivate, so a change on one side usually needs its counterpart on the other. Scene
 * objects are looked up by path, and the helpers skip those not found.
 */
#include "world/CameraAttachTo.h"

#include <algorithm>
#include <limits>

#include "data/Prefs.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/store/Stores.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/CabDashboard.h"
#include "world/CabViewFlags.h"
#include "world/OrbitArea.h"

namespace game {

using engine::GameObject;
using engine::Input;
using engine::Math;
using engine::Transform;

namespace {

// Just under the largest finite float, so the joint drives are in effect not limited by force.
constexpr float kMostForce = 3.402823e38f;

GameObject* Part(Transform* truck, std::string_view path)
{
    if (!truck) return nullptr;
    Transform* found = truck->Find(path);
    return found ? &found->gameObject() : nullptr;
}

void SetActive(GameObject* object, bool active)
{
    if (object) object->SetActive(active);
}

void SetVolume(GameObject* object, float volume)
{
    if (!object) return;
    if (auto* source = object->Get<engine::AudioSource>()) source->SetVolume(volume);
}

void SetRect(GameObject* object, glm::vec2 size, glm::vec2 anchored)
{
    if (!object) return;
    if (auto* rect = object->Get<engine::UiRect>()) {
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(anchored);
    }
}

void SetCabDrives(GameObject* head, float yzSpring, float yzDamper, float xSpring, float xDamper)
{
    if (!head) return;
    if (auto* joint = head->Get<engine::ConfigurableJoint>()) {
        joint->angularYZDrive = { yzSpring, yzDamper, kMostForce };
        joint->angularXDrive = { xSpring, xDamper, kMostForce };
    }
}

// Sets both flags at once, on entry. Deactivate clears them one by one instead, the interior flag
// only after the dashboard and wheel models are back.
void TellInit(engine::Scene& scene, bool inside)
{
    if (GameObject* main = scene.FindWithTag("MainCamera"))
        if (auto* flags = main->Get<CabViewFlags>()) {
            flags->SetInside(inside);
            flags->SetInterior(inside);
        }
}

CabDashboard* Dashboard(engine::Scene& scene)
{
    GameObject* board = scene.Find("UI/DashBoard");
    return board ? board->Get<CabDashboard>() : nullptr;
}

void MuteWeather(engine::Scene& scene, bool mute)
{
    if (GameObject* weather = scene.Find("Assets/Weather"))
        if (auto* source = weather->Get<engine::AudioSource>()) source->SetMute(mute);
}

// Prefers the sky dome's own light and falls back to the engine's sun, so the result can still be
// null and callers check it.
engine::Light* SunOf(engine::Scene& scene)
{
    if (GameObject* light = scene.Find("Assets/Sky Dome/Light"))
        if (auto* sun = light->Get<engine::Light>()) return sun;
    return engine::Light::Sun();
}

// A negative layer means the name lookup found none; the object then stays on its present layer.
void PutOnLayer(GameObject* object, int layer, bool withChildren)
{
    if (!object || layer < 0) return;
    if (withChildren)
        object->SetLayerRecursively(layer);
    else
        object->SetLayer(layer);
}

// A scene without an orbit area counts as pressed, so dragging anywhere turns the view. An area
// that exists but is disabled blocks looking around.
bool Pressed(const engine::ObjRef<OrbitArea>& area)
{
    const OrbitArea* found = area.get();
    if (!found) return true;
    return found->isActiveAndEnabled() && found->isPressed();
}

} // namespace

void CameraAttachTo::Reflect(engine::Reflector& r)
{
    r.Field("orbitArea", orbitArea);
    r.Field("nearClipPlane", nearClipPlane);
}

void CameraAttachTo::Initialize(Transform& self)
{
    engine::Scene& scene = *self.gameObject().GetScene();
    // A reference already set through the reflected field wins; the lookup by name only fills an
    // empty one.
    if (!orbitArea)
        if (GameObject* area = scene.Find("UI/OrBitArea")) orbitArea = area->Get<OrbitArea>();
    // Chooses between mouse and touch in ReadInput. It is read once here, so a later change of
    // controller type has no effect until Initialize runs again.
    isEditor = engine::VehicleSettings::Get().controllerType == engine::ControllerType::Keyboard;
    if (auto* camera = self.gameObject().Get<engine::Camera>()) lm = camera->cullingMask;
}

void CameraAttachTo::Activate(Transform& self, Transform* target, glm::vec3)
{
    engine::Scene& scene = *self.gameObject().GetScene();
    SetActive(scene.Find("UI/DashBoard/NavPercentage"), false);
    attachTarget = target ? target->Find("CameraPos/1") : nullptr;
    mirror = target ? target->Find("Chassis/Head/Interior/Mirror/Sag") : nullptr;
    if (auto* camera = self.gameObject().Get<engine::Camera>()) {
        int vdx = engine::Layers::NameToLayer("Vdx");
        // Clears one bit of the full mask, for example bit 8 (0x100) if the layer's index were 8.
        // Starting from the stored mask rather than the camera's current one keeps repeated calls
        // from adding up.
        camera->cullingMask = vdx >= 0 ? lm & ~(1u << vdx) : lm;
        // Saved only on the first of several Activate calls without a completed Deactivate;
        // otherwise the cab's own near clip would be stored as the outside value.
        if (!nearClipSaved) outsideNearClip = camera->nearClipPlane;
        nearClipSaved = true;
        camera->nearClipPlane = nearClipPlane;
    }
    // Zero marks the mirror's rest position as not yet read. Reading it on each entry would pick
    // up the offset Update has added, and the mirror would drift further every time.
    if (Transform* sag = mirror.get(); sag && mx == 0.0f) mx = sag->localPosition().x;
    SetActive(Part(target, "Chassis/Head/Interior"), true);
    // Against the values Deactivate sets, the YZ spring rises from 400 to 1000 and the X damper
    // from 20 to 200; the other two are the same in both views.
    SetCabDrives(Part(target, "Chassis/Head"), 1000.0f, 100.0f, 120.0f, 200.0f);
    if (GameObject* sounds = Part(target, "All Audio Sources")) sounds->transform().SetLocalPosition({ 0, 30, 0 });
    for (const char* sound : { "Sounds/AirBrake", "Sounds/BrakeOff", "Sounds/Retarder" })
        SetVolume(Part(target, sound), 0.1f);
    SetActive(scene.Find("UI/DashBoard/RPM"), true);
    if (GameObject* nav = scene.Find("UI/DashBoard/Nav")) {
        SetActive(nav->Find("NavMask"), false);
        nav->SetActive(false);
    }
    // With a centred pivot the right edge stays at 692 in both views (392 + 300 here, 492 + 200
    // outside), so the panel only grows to the left.
    SetRect(scene.Find("UI/DashBoard/BottomBg/Right"), { 600, 60 }, { 392, 30 });
    for (const char* label :
        { "UI/DashBoard/RPM/KMH Label", "UI/DashBoard/RPM/SpeedType", "UI/DashBoard/RPM/Gear Label" })
        SetActive(scene.Find(label), false);
    SetActive(scene.Find("UI/DashBoard/InCam"), true);
    if (CabDashboard* board = Dashboard(scene)) {
        board->SetInside(true);
        // Without a target both needles are null, which leaves the readouts turning the ones they
        // have.
        board->SetNeedles(target ? target->Find("Chassis/Head/Interior/Canvas/RpmNeedle") : nullptr,
            target ? target->Find("Chassis/Head/Interior/Canvas/KmhNeedle") : nullptr);
    }
    TellInit(scene, true);
    MuteWeather(scene, false);
    if (GameObject* truck = target ? &target->gameObject() : nullptr)
        if (auto* controller = truck->Get<engine::TruckController>()) controller->isInterior = true;
    if (engine::Light* sun = SunOf(scene)) {
        // The same guard as for the near clip: a second entry would otherwise save the None set
        // just below.
        if (!sunSaved) sunShadows = static_cast<int>(sun->shadows);
        sunSaved = true;
        sun->shadows = engine::Light::Shadows::None;
    }
    SetActive(Part(target, "Wheel Models"), false);
}

void CameraAttachTo::ReadInput()
{
    bool pressed = Pressed(orbitArea);
    if (isEditor) {
        if (Input::GetMouseButton(0) && pressed) {
            m_orbitX += Input::GetAxis("Mouse X") * 5.0f;
            m_orbitY -= Input::GetAxis("Mouse Y") * 2.5f;
        }
        return;
    }
    if (!pressed) return;
    // A resting finger is not a look gesture. With two touches the first moving one steers, so one
    // finger can hold still on a control while the other looks around; three or more touches are
    // ignored.
    auto moved = [](const engine::Touch& touch) { return touch.phase == engine::TouchPhase::Moved; };
    auto lookWith = [&](const engine::Touch& touch) {
        t = touch;
        m_orbitX += touch.deltaPosition.x * 0.325f;
        m_orbitY -= touch.deltaPosition.y * 0.1625f;
    };
    if (Input::touchCount() == 1) {
        if (moved(Input::GetTouch(0))) lookWith(Input::GetTouch(0));
    } else if (Input::touchCount() == 2) {
        if (moved(Input::GetTouch(0)))
            lookWith(Input::GetTouch(0));
        else if (moved(Input::GetTouch(1)))
            lookWith(Input::GetTouch(1));
    }
}

void CameraAttachTo::Update(Transform& self, Transform* target, glm::vec3, float)
{
    Transform* anchor = attachTarget.get();
    // A truck without the camera mount is viewed from its root transform.
    if (!anchor) anchor = target;
    if (!anchor) return;
    ReadInput();
    // Clamping the stored angles, not just the result, keeps overshoot from piling up: at a yaw of
    // 15 a further 10 is dropped, and dragging back by 2 gives 13 at once.
    m_orbitY = std::clamp(m_orbitY, -2.0f, 10.0f);
    m_orbitX = std::clamp(m_orbitX, -7.0f, 15.0f);
    // The mirror slides only for positive yaw, measured from its rest position: 13 degrees moves
    // it by 0.5, the limit of 15 by about 0.58. At zero or below it keeps its last place.
    if (Transform* sag = mirror.get(); sag && m_orbitX > 0.0f) {
        glm::vec3 at = sag->localPosition();
        sag->SetLocalPosition({ mx + m_orbitX / 26.0f, at.y, at.z });
    }
    glm::vec3 angles = Math::EulerAngles(anchor->rotation());
    // Roll is fixed at zero, so the horizon stays level when the truck leans.
    self.SetPositionAndRotation(anchor->position(), Math::Euler(angles.x + m_orbitY, angles.y + m_orbitX, 0.0f));
}

void CameraAttachTo::Deactivate(Transform& self, Transform* target, glm::vec3)
{
    // With no target or an inactive one nothing is restored and the saved flags stay set, so the
    // next Activate still holds the true outside values.
    if (!target || !target->gameObject().activeInHierarchy()) return;
    engine::Scene& scene = *self.gameObject().GetScene();
    if (auto* camera = self.gameObject().Get<engine::Camera>()) {
        camera->cullingMask = lm;
        if (nearClipSaved) camera->nearClipPlane = outsideNearClip;
        nearClipSaved = false;
    }
    SetActive(Part(target, "Chassis/Head/Interior"), false);
    SetCabDrives(Part(target, "Chassis/Head"), 400.0f, 100.0f, 120.0f, 20.0f);
    if (GameObject* sounds = Part(target, "All Audio Sources")) sounds->transform().SetLocalPosition({ 0, 0, 0 });
    SetVolume(Part(target, "Sounds/AirBrake"), 0.9f);
    SetVolume(Part(target, "Sounds/BrakeOff"), 0.9f);
    SetVolume(Part(target, "Sounds/Retarder"), 0.5f);
    CabDashboard* board = Dashboard(scene);
    // Only the rev needle is handed back; the null leaves the speed needle as it is.
    if (GameObject* needle = scene.Find("UI/DashBoard/RPM/RpmNeedle"); board && needle)
        board->SetNeedles(&needle->transform(), nullptr);
    SetRect(scene.Find("UI/DashBoard/BottomBg/Right"), { 400, 60 }, { 492, 30 });
    SetActive(scene.Find("UI/DashBoard/InCam"), false);
    for (const char* shown : { "UI/DashBoard/NavPercentage", "UI/DashBoard/RPM/KMH Label", "UI/DashBoard/RPM/SpeedType",
             "UI/DashBoard/RPM/Gear Label" })
        SetActive(scene.Find(shown), true);
    if (board) board->SetInside(false);
    if (GameObject* main = scene.FindWithTag("MainCamera"))
        if (auto* flags = main->Get<CabViewFlags>()) flags->SetInside(false);
    if (GameObject* nav = scene.Find("UI/DashBoard/Nav")) SetActive(nav->Find("NavMask"), true);
    SetActive(scene.Find("UI/DashBoard/RPM"), true);
    SetActive(scene.Find("UI/DashBoard/Nav"), true);
    SetActive(Part(target, "Wheel Models"), true);
    if (GameObject* main = scene.FindWithTag("MainCamera"))
        if (auto* flags = main->Get<CabViewFlags>()) flags->SetInterior(false);
    MuteWeather(scene, true);
    if (auto* controller = target->gameObject().Get<engine::TruckController>()) controller->isInterior = false;
    int vdx = engine::Layers::NameToLayer("Vdx");
    // Whatever is moved to this layer, here and on the trailer below, drops out of the cab
    // camera's mask but is drawn again under the full one.
    PutOnLayer(Part(target, "Chassis/Lights/HeadLight/Projector"), vdx, false);
    if (GameObject* rig = scene.FindWithTag("Trailer")) {
        GameObject* shadow = rig->Find("Chassis/Shadow");
        SetActive(shadow, false);
        PutOnLayer(rig->Find("Chassis"), vdx, true);
        SetActive(shadow, true);
        PutOnLayer(rig->Find("Wheel Models"), vdx, true);
    }
    // Without saved state (the drive check) the sun gets back what it had.
    if (engine::Light* sun = SunOf(scene)) {
        if (engine::Stores::IsOpen()) {
            // Any other setting leaves the light as it is, so the None from Activate remains.
            if (Prefs::Shadows == "On") sun->shadows = engine::Light::Shadows::Soft;
        } else if (sunSaved) {
            sun->shadows = static_cast<engine::Light::Shadows>(sunShadows);
        }
    }
    // Cleared in every case, so the next entry reads the light's shadow mode afresh.
    sunSaved = false;
}

} // namespace game
