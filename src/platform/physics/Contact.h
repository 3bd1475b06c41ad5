#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// A collision that began this fixed step, as one side sees it. Handed to
/// Component::OnContactBegin; the pointers are good for the duration of the call only.
struct Contact {
    Collider* thisCollider = nullptr; ///< the receiving side's collider that was touched
    Collider* collider = nullptr; ///< the other collider
    Rigidbody* body = nullptr; ///< the other collider's body; null for a static collider
    glm::vec3 point { 0.0f }; ///< world position of the first contact point
    glm::vec3 normal { 0.0f }; ///< unit, pointing from the other collider towards this one
    /// m/s: the velocity of this side minus the other's, both taken at the contact point just
    /// before the bodies met (before the solver pushed them apart).
    glm::vec3 relativeVelocity { 0.0f };

    /// The other body's object, or the other collider's object when it has no body.
    GameObject& gameObject() const;
};

} // namespace engine
