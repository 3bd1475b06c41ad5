#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

/// Where a ray met a collider. The pointers are good until the end of the frame's step in which
/// the query ran; keep handles (ObjRef) for anything longer.
struct RaycastHit {
    glm::vec3 point { 0.0f }; ///< world position of the hit
    glm::vec3 normal { 0.0f }; ///< unit surface normal at the hit, facing the ray
    float distance = 0.0f; ///< metres from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* body = nullptr; ///< the collider's body; null for a static collider
};

} // namespace engine
