#include "world/OrbitMap.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/vehicle/VehicleSettings.h"

namespace game {

REGISTER_COMPONENT(OrbitMap)

using engine::Input;

namespace {
/// A clamp that stays defined when a scene sets the limits the wrong way round (the low one wins).
float Limit(float value, float low, float high) { return std::max(low, std::min(value, high)); }
} // namespace

void OrbitMap::Reflect(engine::Reflector& r)
{
    r.Field("MinX", MinX);
    r.Field("MaxX", MaxX);
    r.Field("MinY", MinY);
    r.Field("MaxY", MaxY);
    r.Field("MinD", MinD);
    r.Field("MaxD", MaxD);
    r.Field("NavCam", NavCam);
    r.Field("horizontalSpeed", horizontalSpeed);
    r.Field("verticalSpeed", verticalSpeed);
    r.Field("distanceSpeed", distanceSpeed);
    r.Field("t", t);
    r.Field("t1", t1);
}

void OrbitMap::OnCreate()
{
    // The job board places the map as the menu opens, which may come before this creation.
    if (!aimed) {
        distance = kOpenDistance;
        m_orbitX = kOpenX;
        m_orbitY = kOpenY;
    }
    SetOrbit();
}

void OrbitMap::OnActivate()
{
    isEditor = engine::VehicleSettings::Get().controllerType == engine::ControllerType::Keyboard;
}

void OrbitMap::OnDeactivate()
{
    // A finger lifted while the page was hidden never reports: the next opening starts free.
    clicked = false;
    wheel = 0.0f;
}

void OrbitMap::OnPointerDown(const engine::PointerEvent&)
{
    clicked = true;
    justPressed = true;
}

void OrbitMap::OnPointerUp(const engine::PointerEvent&) { clicked = false; }

void OrbitMap::OnScroll(const engine::PointerEvent& event) { wheel += event.scrollDelta.y; }

void OrbitMap::OnFrame()
{
    // The menu stops time, so nothing here reads the frame's (scaled) time.
    if (isEditor)
        ReadMouse();
    else
        ReadTouches();
    wheel = 0.0f;
    justPressed = false;
    SetOrbit();
}

void OrbitMap::ReadMouse()
{
    if (Input::GetMouseButton(0) && clicked && !justPressed) {
        m_orbitX -= Input::GetAxis("Mouse X") * horizontalSpeed;
        m_orbitY -= Input::GetAxis("Mouse Y") * verticalSpeed;
    }
    // Notches × 0.1, as the wheel axis reads.
    zoomFactor = wheel * 0.1f * 10.0f;
    distance -= zoomFactor * distanceSpeed;
}

void OrbitMap::PanWith(const engine::Touch& touch)
{
    m_orbitX -= touch.deltaPosition.x * horizontalSpeed * 0.1f;
    m_orbitY -= touch.deltaPosition.y * verticalSpeed * 0.1f;
}

void OrbitMap::ReadTouches()
{
    if (!clicked || justPressed) return;
    auto moved = [](const engine::Touch& touch) { return touch.phase == engine::TouchPhase::Moved; };
    if (Input::touchCount() == 1) {
        if (moved(Input::GetTouch(0))) PanWith(Input::GetTouch(0));
    } else if (Input::touchCount() == 2) {
        const engine::Touch& first = Input::GetTouch(0);
        const engine::Touch& second = Input::GetTouch(1);
        if (moved(first) && moved(second)) {
            const float before
                = glm::distance(first.position - first.deltaPosition, second.position - second.deltaPosition);
            const float now = glm::distance(first.position, second.position);
            zoomFactor = before - now;
            distance += zoomFactor * 0.6f;
        } else if (moved(first)) {
            PanWith(first);
        } else if (moved(second)) {
            PanWith(second);
        }
    }
}

void OrbitMap::SetOrbit()
{
    distance = Limit(distance, MinD, MaxD);
    const float span = MaxD - MinD;
    const float p = span > 0.0f ? (MaxD - distance) / span * 100.0f : 0.0f;
    // Zooming in lets the camera go further: the view it has to keep on the map is smaller.
    m_orbitX = Limit(m_orbitX, MinX - 7.0f * p, MaxX);
    m_orbitY = Limit(m_orbitY, MinY - 2.0f * p, MaxY + 8.0f * p);
    engine::Transform* moved = NavCam.get();
    if (!moved) return;
    moved->SetLocalPosition({ m_orbitX, m_orbitY, moved->localPosition().z });
    if (engine::Transform* eye = moved->Find("MenuNavCam"))
        if (auto* camera = eye->gameObject().Get<engine::Camera>()) camera->fieldOfView = distance;
}

void OrbitMap::LookAt(float x, float y, float fov)
{
    aimed = true;
    m_orbitX = x;
    m_orbitY = y;
    distance = fov;
    SetOrbit();
}

} // namespace game
