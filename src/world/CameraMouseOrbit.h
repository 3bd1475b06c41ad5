#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/input/Touch.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "world/CameraMode.h"

namespace game {

class OrbitArea;

/// The outside view of the driving camera, mode 1 of VehicleCameraController: one
/// finger (the mouse on the desktop) orbits the truck, two fingers (the wheel) zoom, and the
/// camera stands further back while a coupled trailer lies between it and the truck.
///
/// It sits on the main camera beside the controller, which calls Initialize and Update; it has
/// no step of its own. Besides, the camera keeps a clear line to the rig: a ball of
/// `clearRadius` swept from above the truck's cab to the wanted place against the world (not
/// the rig, not traffic, not triggers) pulls it in at once, and it eases back out at
/// `clearReturnRate` once the way is free; while pulled in it turns towards the cab.
class CameraMouseOrbit : public engine::Component, public CameraMode {
public:
    float distance = 10.0f; ///< m, wanted camera distance (zoom)
    float minVerticalAngle = -20.0f; ///< degrees, lowest pitch; rewritten every frame
    float maxVerticalAngle = 80.0f; ///< degrees
    float horizontalSpeed = 5.0f;
    float verticalSpeed = 2.5f;
    float orbitDamping = 4.0f;
    float minDistance = 5.0f; ///< m
    float maxDistance = 50.0f; ///< m
    float distanceSpeed = 10.0f;
    float distanceDamping = 4.0f;
    float m_orbitX = 0.0f; ///< degrees, yaw offset asked for by the player
    float m_orbitY = 0.0f; ///< degrees, pitch asked for by the player
    float m_orbitDistance = 0.0f; ///< m, distance used
    bool orbit = true; ///< input and placement on; the menus turn it off while open
    float wantedYawRotationAngle = 0.0f; ///< degrees, smoothed heading of the truck
    float orjYlimit = 0.0f; ///< degrees, minVerticalAngle as found at Initialize
    float x = 0.0f; ///< degrees, smoothed m_orbitX
    float y = 0.0f; ///< degrees, smoothed m_orbitY
    glm::quat CurrentRotation { 1.0f, 0.0f, 0.0f, 0.0f };
    engine::ObjRef<OrbitArea> orbitArea; ///< none: the whole screen takes the gestures
    bool isEditor = false; ///< mouse input (the desktop's keyboard driving) instead of touches
    float _horizontalSpeed = 5.0f; ///< horizontalSpeed × Prefs.Resolution
    float _verticalSpeed = 2.5f; ///< verticalSpeed × Prefs.Resolution
    float trailerMinDistance = 15.0f; ///< m, the trailer's minimum camera distance
    bool isTrailerAttached = true;
    float _distance = 0.0f; ///< m, added for the trailer
    engine::ObjRef<engine::Transform> trailer;
    engine::Touch t; ///< the touch used for orbiting this frame

    float clearRadius = 0.45f; ///< m, the ball swept to keep the camera out of the world
    float clearPivotHeight = 4.3f; ///< m above the truck's origin the sweep starts (over the cab)
    float clearReturnRate = 1.5f; ///< per second: how fast a pulled-in camera eases back out
    /// The layers the sweep meets: the world's, not the rig's ("Vdx", "Trailer"), traffic or triggers.
    uint32_t clearLayers = 0;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;

    void Initialize(engine::Transform& self) override;
    void Update(engine::Transform& self, engine::Transform* target, glm::vec3 targetOffset, float z) override;

    /// Re-reads the trailer: the object tagged "Trailer" while Prefs.IsTrailerContacted (or
    /// `coupled`, where no saved state is open) says it is coupled.
    void SetTrailer();
    /// The same with the trailer given: the WorldDrive check and tests, which have no saved state.
    void SetTrailer(engine::Transform* coupled);

    /// Puts the camera behind `target` at once, as if it had followed it all along: heading,
    /// distance and pitch as asked, nothing left to ease (a truck just placed or moved).
    void SnapBehind(engine::Transform& self, const engine::Transform& target);

    /// How far along its wanted line the camera stands (1: all the way, less: pulled in).
    float ClearFraction() const { return clear; }
    /// The trailer's body layer: a trailer waiting uncoupled is in the way like a wall; a
    /// coupled one is part of the rig the view looks at.
    static uint32_t TrailerLayer();
    /// The layers of `clearLayers`' default: every layer but the rig's, traffic's and triggers'.
    static uint32_t WorldLayers();

private:
    void ReadInput();
    void PlaceClear(engine::Transform& self, const engine::Transform& target, const glm::vec3& wanted);

    float clear = 1.0f;
};

} // namespace game
