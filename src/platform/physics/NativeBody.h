#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Object.h"

namespace engine {

class NativeCollider;
class Rigidbody;
struct PhysicsSettings;

/// The physics world's side of a Rigidbody: the Bullet body, its compound shape built from the
/// member colliders, and the offset from the object's transform to the body's centre of mass
/// and principal axes (Bullet's body frame).
class NativeBody {
public:
    explicit NativeBody(Rigidbody& component);
    ~NativeBody();
    NativeBody(const NativeBody&) = delete;
    NativeBody& operator=(const NativeBody&) = delete;

    static NativeBody* OfObject(const btCollisionObject* object);

    /// Rebuilds shape, mass properties and offset from the members and the scene's transforms,
    /// keeping the body's motion. The body must be out of the world.
    void Rebuild(const PhysicsSettings& settings, const btVector3& gravity);
    /// Mass, kinematic flag, gravity and damping from the component.
    void ApplyMaterial(const btVector3& gravity);
    bool IsDynamic() const;
    /// The object's placement according to the scene.
    btTransform SceneFrame() const;
    /// The object's placement according to the physics world.
    btTransform Frame() const { return body->getWorldTransform() * offset.inverse(); }
    /// Puts the body at `frame` (the object's placement) at once, keeping its velocity.
    void Teleport(const btTransform& frame);
    /// Remembers the transform placement the body now matches.
    void NoteSceneFrame();
    bool SceneMoved() const;

    Rigidbody& component;
    ObjectId id;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<NativeCollider*> members; ///< every collider that moves with this body
    btTransform offset = btTransform::getIdentity(); ///< object frame to body frame
    btVector3 unitInertia { 1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f }; ///< principal moments of 1 kg
    uint32_t layerBits = 0; ///< layers of the compound's children
    uint64_t version = 0; ///< changes whenever `offset` or the shape does
    bool dirty = true; ///< shape or mass needs a rebuild
    bool inWorld = false;
    bool built = false;
    bool wasActive = false; ///< awake when the step began
    int depth = 0; ///< ancestors of its object, for writing parents before children
    size_t slot = 0; ///< index in the world's list
    glm::vec3 lastPosition { 0.0f };
    glm::quat lastRotation { 1.0f, 0.0f, 0.0f, 0.0f };

    // Kinematic motion over the step (body frames).
    bool moving = false;
    btTransform moveFrom = btTransform::getIdentity();
    btTransform moveTo = btTransform::getIdentity();
    std::optional<glm::vec3> targetPosition; ///< MovePosition, applied at the next step
    std::optional<glm::quat> targetRotation;

    // Forces acting over the whole fixed step, applied again in every substep.
    btVector3 stepForce { 0.0f, 0.0f, 0.0f };
    btVector3 stepTorque { 0.0f, 0.0f, 0.0f };
};

} // namespace engine
