/*
 * Turns drags and zooming into an orbit around the truck that eases after its heading and stays
 * out of walls. Initialize sets the starting state; then each Update reads input into the wanted
 * angles and distance, clamps them, eases the used values towards them, adds room for a coupled
 * trailer and hands the resulting place to PlaceClear. PlaceClear alone moves the camera,
 * shortening the line from above the cab when something blocks it. SnapBehind takes the same path
 * with the easing skipped. The pulled-in fraction carries over from frame to frame.
 */
#include "world/CameraMouseOrbit.h"

#include <algorithm>
#include <cmath>

#include "data/Prefs.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/store/Stores.h"
#include "platform/time/Time.h"
#include "platform/vehicle/TruckTrailer.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/OrbitArea.h"

namespace game {

REGISTER_COMPONENT(CameraMouseOrbit)

using engine::Input;
using engine::Math;

namespace {

// Where the cab looks at when the camera is pulled in: about the middle of the cab.
constexpr float kCabHeight = 2.2f;

// An area that exists but is inactive or disabled blocks the gestures; only a missing one lets the
// whole screen through.
bool Pressed(const engine::ObjRef<OrbitArea>& area)
{
    // No area in the scene (the drive check): the whole screen takes the gestures.
    const OrbitArea* found = area.get();
    if (!found) return true;
    return found->isActiveAndEnabled() && found->isPressed();
}

float Resolution() { return engine::Stores::IsOpen() ? static_cast<float>(Prefs::Resolution) : 1.5f; }

} // namespace

// Starts from the default raycast layers and clears one bit per named layer. A name without a
// layer yields a negative number and is skipped, since shifting by it would be undefined.
uint32_t CameraMouseOrbit::WorldLayers()
{
    uint32_t mask = engine::Physics::kDefaultRaycastLayers;
    for (const char* rig : { "Vdx", "Trailer", "Traffic", "Trigger", "TrafficSensor", "PlayerBlock", "Upgrade" }) {
        int layer = engine::Layers::NameToLayer(rig);
        if (layer >= 0) mask &= ~(1u << layer);
    }
    return mask;
}

uint32_t CameraMouseOrbit::TrailerLayer()
{
    const int layer = engine::Layers::NameToLayer("Trailer");
    return layer >= 0 ? 1u << layer : 0u;
}

void CameraMouseOrbit::Reflect(engine::Reflector& r)
{
    r.Field("distance", distance);
    r.Field("minVerticalAngle", minVerticalAngle);
    r.Field("maxVerticalAngle", maxVerticalAngle);
    r.Field("horizontalSpeed", horizontalSpeed);
    r.Field("verticalSpeed", verticalSpeed);
    r.Field("orbitDamping", orbitDamping);
    r.Field("minDistance", minDistance);
    r.Field("maxDistance", maxDistance);
    r.Field("distanceSpeed", distanceSpeed);
    r.Field("distanceDamping", distanceDamping);
    r.Field("orbit", orbit);
    r.Field("orbitArea", orbitArea);
    r.Field("trailerMinDistance", trailerMinDistance);
    r.Field("clearRadius", clearRadius);
    r.Field("clearPivotHeight", clearPivotHeight);
    r.Field("clearReturnRate", clearReturnRate);
}

void CameraMouseOrbit::OnCreate()
{
    if (!orbitArea)
        if (engine::GameObject* area = gameObject().GetScene()->Find("UI/OrBitArea"))
            orbitArea = area->Get<OrbitArea>();
}

void CameraMouseOrbit::SetTrailer()
{
    engine::GameObject* tagged = gameObject().GetScene()->FindWithTag("Trailer");
    bool coupled = tagged && engine::Stores::IsOpen() && Prefs::IsTrailerContacted;
    SetTrailer(coupled ? &tagged->transform() : nullptr);
}

// The starting extra distance is 80% of the trailer's minimum, 12 m for 15 m, which is also what
// Update computes when camera and trailer point the same way. A trailer without a TruckTrailer
// component keeps the minimum already set. Uncoupling drops the extra to 0, and Update then eases
// the camera in.
void CameraMouseOrbit::SetTrailer(engine::Transform* coupled)
{
    if (coupled) {
        trailer = coupled;
        isTrailerAttached = true;
        if (auto* rig = coupled->gameObject().Get<engine::TruckTrailer>())
            trailerMinDistance = static_cast<float>(rig->trailerMinDistance);
        _distance = trailerMinDistance * 0.8f;
    } else {
        trailer = nullptr;
        isTrailerAttached = false;
        _distance = 0.0f;
    }
}

void CameraMouseOrbit::Initialize(engine::Transform& self)
{
    isEditor = engine::VehicleSettings::Get().controllerType == engine::ControllerType::Keyboard;
    // Taken before Update starts rewriting minVerticalAngle; the moving lower limit is computed
    // from this fixed base.
    orjYlimit = minVerticalAngle;
    if (clearLayers == 0) clearLayers = WorldLayers();
    // Must come before the next line, which needs _distance for the starting distance.
    SetTrailer();
    m_orbitDistance = distance + (isTrailerAttached ? _distance : 0.0f);
    m_orbitX = 0.0f;
    m_orbitY = 15.0f;
    x = 0.0f;
    y = 15.0f;
    (void)self;
    // Starting at the truck's own heading keeps the camera from swinging round from 0 degrees in
    // the first frames.
    wantedYawRotationAngle = 0.0f;
    if (engine::GameObject* truck = gameObject().GetScene()->FindWithTag("Player"))
        wantedYawRotationAngle = Math::Yaw(truck->transform().rotation());
    float resolution = Resolution();
    _horizontalSpeed = horizontalSpeed * resolution;
    _verticalSpeed = verticalSpeed * resolution;
    clear = 1.0f;
}

void CameraMouseOrbit::ReadInput()
{
    bool pressed = Pressed(orbitArea);
    if (isEditor) {
        // Not in the frame the button goes down: the mouse's way to the press point is no drag.
        if (Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0) && pressed) {
            m_orbitX += Input::GetAxis("Mouse X") * _horizontalSpeed;
            m_orbitY -= Input::GetAxis("Mouse Y") * _verticalSpeed;
        }
        // The wheel zooms without a button held or the area pressed, unlike the drag above.
        distance -= Input::GetAxis("Mouse ScrollWheel") * distanceSpeed;
        return;
    }
    auto moved = [](const engine::Touch& touch) { return touch.phase == engine::TouchPhase::Moved; };
    auto orbitWith = [&](const engine::Touch& touch) {
        t = touch;
        // With a speed of 5 and a resolution factor of 1.5, a finger movement of 20 gives 20 * 7.5
        // * 0.065 = 9.75 degrees.
        m_orbitX += touch.deltaPosition.x * _horizontalSpeed * 0.065f;
        m_orbitY -= touch.deltaPosition.y * _verticalSpeed * 0.065f;
    };
    if (Input::touchCount() == 1) {
        if (pressed && moved(Input::GetTouch(0))) orbitWith(Input::GetTouch(0));
    } else if (Input::touchCount() == 2) {
        const engine::Touch& first = Input::GetTouch(0);
        const engine::Touch& second = Input::GetTouch(1);
        if (!pressed) return;
        // Both fingers moving is a pinch: spreading them from 200 to 250 apart brings the camera 5
        // m closer. If just one of them moves, it orbits as a single finger would.
        if (moved(first) && moved(second)) {
            float before = glm::distance(first.position - first.deltaPosition, second.position - second.deltaPosition);
            float now = glm::distance(first.position, second.position);
            distance += (before - now) * 0.1f;
        } else if (moved(first)) {
            orbitWith(first);
        } else if (moved(second)) {
            orbitWith(second);
        }
    }
}

void CameraMouseOrbit::Update(engine::Transform& self, engine::Transform* target, glm::vec3, float)
{
    if (!target || !orbit) return;
    float dt = engine::Time::Delta();
    ReadInput();
    // The wanted values themselves are clamped, so a drag past the limit does not pile up and has
    // nothing to unwind when the finger turns back.
    m_orbitY = std::clamp(m_orbitY, minVerticalAngle, maxVerticalAngle);
    distance = std::clamp(distance, minDistance, maxDistance);

    // The min keeps a long frame from overshooting: at 60 frames a second a sixth of the gap
    // closes, from 0.1 s on all of it.
    x += (m_orbitX - x) * std::min(1.0f, 10.0f * dt);
    y += (m_orbitY - y) * std::min(1.0f, 10.0f * dt);

    if (isTrailerAttached) {
        if (engine::Transform* coupled = trailer.get()) {
            // The yaw difference is folded into 0..180, so -30 becomes 30 and 270 becomes 90. With
            // a 15 m minimum, 0 degrees adds 12 m, 30 degrees 6.25 m, and from about 51 degrees
            // on, where the trailer is no longer in between, nothing.
            float angle = Math::Yaw(self.localRotation()) - Math::Yaw(coupled->localRotation());
            if (angle > 360.0f || angle < 0.0f) angle = std::fmod(std::fabs(angle), 360.0f);
            if (angle > 180.0f) angle = 360.0f - angle;
            float p = std::clamp(angle / 180.0f * 350.0f, 20.0f, 100.0f);
            _distance = trailerMinDistance - p * trailerMinDistance / 100.0f;
        }
    }
    m_orbitDistance += (distance + _distance - m_orbitDistance) * std::min(1.0f, 3.0f * distanceDamping * dt);
    // The further back the camera stands, the higher its lowest pitch: -20 degrees with 10 m and
    // 12 m for the trailer gives -10.1. The result takes effect at the next frame's clamp.
    float lowest = orjYlimit + (distance + _distance) * 0.45f;
    minVerticalAngle += (lowest - minVerticalAngle) * std::min(1.0f, 10.0f * distanceSpeed * dt);

    float heading = Math::Yaw(target->rotation());
    // DeltaAngle takes the short way round, so a heading going from 350 to 10 degrees turns the
    // camera by 20, not by -340.
    wantedYawRotationAngle += Math::DeltaAngle(wantedYawRotationAngle, heading) * std::min(1.0f, orbitDamping * dt);
    CurrentRotation = Math::Euler(y, wantedYawRotationAngle + x, 0.0f);
    glm::vec3 wanted = target->position() + CurrentRotation * glm::vec3(0.0f, 1.2f, -m_orbitDistance);
    PlaceClear(self, *target, wanted);
}

// Every eased value is set to its goal and the pulled-in fraction to 1 before PlaceClear runs; a
// blocked line still shortens at once. PlaceClear turns the camera only part of the way, so the
// rotation is set outright afterwards.
void CameraMouseOrbit::SnapBehind(engine::Transform& self, const engine::Transform& target)
{
    if (clearLayers == 0) clearLayers = WorldLayers();
    x = m_orbitX;
    y = m_orbitY;
    m_orbitDistance = distance + _distance;
    wantedYawRotationAngle = Math::Yaw(target.rotation());
    CurrentRotation = Math::Euler(y, wantedYawRotationAngle + x, 0.0f);
    self.SetRotation(CurrentRotation);
    clear = 1.0f;
    glm::vec3 wanted = target.position() + CurrentRotation * glm::vec3(0.0f, 1.2f, -m_orbitDistance);
    PlaceClear(self, target, wanted);
    self.SetRotation(clear < 0.999f
            ? Math::LookRotation(target.position() + glm::vec3(0.0f, 2.2f, 0.0f) - self.position())
            : CurrentRotation);
}

void CameraMouseOrbit::PlaceClear(engine::Transform& self, const engine::Transform& target, const glm::vec3& wanted)
{
    float dt = engine::Time::Delta();
    glm::vec3 pivot = target.position() + glm::vec3(0.0f, clearPivotHeight, 0.0f);
    // Backing under a waiting trailer puts its body round the usual start of the sweep, and a
    // sweep that starts inside a body does not see it: start above the trailer instead.
    if (!isTrailerAttached && clearLayers != 0)
        for (int raise = 0; raise < 3; ++raise) {
            // Each raise is 0.7 m, so with the default height the start climbs from 4.3 m to 6.4 m
            // at most.
            if (engine::Physics::OverlapSphere(pivot, clearRadius, TrailerLayer(), engine::TriggerQuery::Ignore)
                    .empty())
                break;
            pivot.y += 0.7f;
        }
    // Measured after the raises, so the line still ends at the wanted place.
    glm::vec3 line = wanted - pivot;
    float length = glm::length(line);
    float allowed = 1.0f;
    if (length > 1e-3f && clearLayers != 0) {
        // An uncoupled trailer blocks the view like a wall; a coupled one is left out, or it would
        // pull the camera in whenever it lay in between.
        const uint32_t layers = clearLayers | (isTrailerAttached ? 0u : TrailerLayer());
        if (auto hit
            = engine::Physics::SphereCast(pivot, clearRadius, line, length, layers, engine::TriggerQuery::Ignore))
            allowed = std::clamp(hit->distance / length, 0.0f, 1.0f);
    }
    // In at once, out gently: a wall that appears takes the camera with it, one that goes
    // does not throw it back.
    if (allowed < clear)
        clear = allowed;
    else
        clear += (allowed - clear) * std::min(1.0f, clearReturnRate * dt);
    // The fraction scales the current line: a hit 5 m along a 10 m line gives 0.5. Once free, at
    // 60 frames a second, a rate of 1.5 wins back 2.5% of the rest per frame.
    glm::vec3 place = pivot + line * clear;

    glm::quat wantedRotation = CurrentRotation;
    // The turn towards the cab grows with the pull: at 0.7 of the line it is 30% of the way there,
    // so the view does not jump when a wall first touches the line.
    if (clear < 0.999f) {
        glm::vec3 towardsCab = target.position() + glm::vec3(0.0f, kCabHeight, 0.0f) - place;
        if (glm::length(towardsCab) > 1e-3f)
            wantedRotation = Math::Slerp(CurrentRotation, Math::LookRotation(towardsCab), 1.0f - clear);
    }
    // Rotation is eased but position is not, because an eased position could lag inside the wall.
    self.SetRotation(Math::Slerp(self.rotation(), wantedRotation, std::min(1.0f, 7.0f * dt)));
    self.SetPosition(place);
}

} // namespace game
