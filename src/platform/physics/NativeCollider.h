#pragma once

#include <cstdint>
#include <future>
#include <memory>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/MeshShapeData.h"
#include "platform/physics/ShapeDesc.h"
#include "platform/scene/Object.h"

namespace engine {

class Collider;
class NativeBody;
class ShapeBuilder;

/// The physics world's side of a Collider: its Bullet shape and, for static colliders and
/// triggers, its own collision object. A non-trigger collider of a body has no object of its
/// own; it is a child of the body's compound shape.
class NativeCollider {
public:
    /// Collision objects carry what they stand for in their user index and pointer.
    static constexpr int kBodyObject = 1;
    static constexpr int kColliderObject = 2;

    explicit NativeCollider(Collider& component);
    ~NativeCollider();
    NativeCollider(const NativeCollider&) = delete;
    NativeCollider& operator=(const NativeCollider&) = delete;

    /// The collider behind `object` (a static collider or trigger), or null.
    static NativeCollider* OfObject(const btCollisionObject* object);
    /// The collider behind a contact or ray hit on `object`: its own, or the compound child
    /// `childIndex` of a body.
    static NativeCollider* At(const btCollisionObject* object, int childIndex);

    /// Whether the geometry or trigger flag differ from what the shape was built from.
    bool ShapeChanged() const;
    /// Whether the object's scale differs from the one the shape was built for.
    bool ScaleChanged() const;
    /// Builds the shape from the component as it is now; false (and no shape) when there is
    /// nothing to collide with (an empty or refused mesh). With `builder`, a mesh's tree is
    /// built on a worker and the shape is pending until FinishShape.
    bool BuildShape(ShapeBuilder* builder = nullptr);
    /// Waits for a shape being built on a worker and takes it; nothing when none is.
    void FinishShape();
    bool ShapePending() const { return pending.valid(); }
    /// Where the shape sits in the world according to the scene's transforms.
    btTransform ScenePose() const;
    uint32_t LayerBit() const { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
    /// Puts the shape into its own collision object (static collider or trigger).
    void MakeObject(bool followsBody);
    void DropObject();
    /// Where the shape is in the physics world now.
    btTransform WorldPose() const;

    Collider& component;
    ObjectId id;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshShapeData> meshData;
    std::future<void> pending; ///< a mesh shape being built on a worker
    std::unique_ptr<btCollisionShape> built; ///< what the worker made, until FinishShape
    std::unique_ptr<btCollisionObject> object; ///< static colliders and triggers only
    NativeBody* body = nullptr; ///< the body it moves with
    btTransform local = btTransform::getIdentity(); ///< placement in the body's transform frame
    bool inWorld = false;
    bool attached = false; ///< placed in the world: in its body's shape, or in its own object
    bool trigger = false; ///< as built
    int layer = 0; ///< as last seen
    ShapeDesc builtDesc;
    glm::vec3 builtScale { 1.0f };
    uint64_t chainKey = 0; ///< the parents it had when its body was looked up; 0 looks again
    bool shapeBuilt = false;
    glm::mat4 lastWorld { 0.0f }; ///< the object's world matrix as last looked at
    uint32_t seenChanges = 0; ///< its transform's change count then
    size_t slot = 0; ///< index in the world's list
    bool warnedUnderBody = false;
};

} // namespace engine
