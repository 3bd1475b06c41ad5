#pragma once

#include <glm/glm.hpp>

#include "platform/input/Touch.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"
#include "platform/ui/ScrollHandler.h"

namespace engine {
class Transform;
} // namespace engine

namespace game {

/// Pan and zoom of the map on the menu's job board: put on the map panel ("Nav/RawImage"), it
/// moves `NavCam` over the map while a finger (or the mouse) that went down on the panel is
/// held, and zooms by the field of view of `NavCam`'s camera "MenuNavCam". The limits are the
/// map frame's metres: x east, y north.
class OrbitMap : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::ScrollHandler {
public:
    /// Where a pin sits in the map frame: the frame ("Assets/MenuNavigation/Orbit") has its
    /// origin at the world's, so a pin's world x and z less these are the orbit's x and y.
    static constexpr float kPinOffsetX = 0.0f;
    static constexpr float kPinOffsetZ = 0.0f;
    /// The view the menu opens on (over the middle of the country, as wide as it goes), and the
    /// closer one it centres a job or a city at.
    static constexpr float kOpenDistance = 70.0f;
    static constexpr float kOpenX = 200.0f;
    static constexpr float kOpenY = 350.0f;
    static constexpr float kCentredDistance = 50.0f;

    float m_orbitX = 0.0f; ///< map camera east, metres in the map frame
    float m_orbitY = 0.0f; ///< map camera north
    float zoomFactor = 0.0f;
    float MinX = 700.0f, MaxX = 1200.0f;
    float MinY = -1500.0f, MaxY = -1245.0f;
    float MinD = 40.0f, MaxD = 60.0f; ///< degrees of the map camera's field of view
    engine::ObjRef<engine::Transform> NavCam; ///< moved over the map; its child "MenuNavCam" is the camera
    bool clicked = false; ///< a finger or the mouse went down on the map and is still down
    float horizontalSpeed = 20.0f;
    float verticalSpeed = 20.0f;
    float distanceSpeed = 50.0f;
    float distance = 0.0f; ///< the map camera's field of view, degrees
    engine::ObjRef<engine::Transform> t, t1;
    bool isEditor = true; ///< mouse and wheel; false: fingers

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    /// The wheel counts only over the map, so it still scrolls the job list beside it.
    void OnScroll(const engine::PointerEvent& event) override;

    /// Applies the limits and moves the map camera.
    void SetOrbit();
    /// Puts the camera over (x, y) of the map frame at field of view `fov`, within the limits.
    void LookAt(float x, float y, float fov);
    /// The orbit's x and y that put a world position in the middle of the view.
    static glm::vec2 OrbitOf(const glm::vec3& world) { return { world.x - kPinOffsetX, world.z - kPinOffsetZ }; }

private:
    void ReadMouse();
    void ReadTouches();
    void PanWith(const engine::Touch& touch);

    float wheel = 0.0f; ///< notches over the map since the last frame
    bool justPressed = false; ///< the press's own frame: its mouse movement came before the press
    bool aimed = false; ///< placed by LookAt before creation: the opening view is not forced on it
};

} // namespace game
