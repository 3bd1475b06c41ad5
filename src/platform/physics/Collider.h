#pragma once

#include <glm/glm.hpp>

#include "platform/physics/Bounds.h"
#include "platform/physics/ShapeDesc.h"
#include "platform/scene/Component.h"

namespace engine {

class NativeCollider;
class Rigidbody;

/// Base of the collider components. A collider on an object with a Rigidbody, or below one,
/// moves with that body: the non-trigger colliders of a body form one compound shape, each
/// still reported as itself (its object, name, tag and layer). A collider without a body is
/// static. The collider's layer is its object's layer.
///
/// A trigger volume does not push; it reports what overlaps it (exact shapes, not boxes) to
/// the components of its object and of the other collider's object, and to the objects of
/// their bodies: OnTriggerEnter, OnTriggerStay each fixed step, OnTriggerExit. At least one of
/// the two needs a body. Collisions report OnContactBegin the same way.
///
/// Fields may be changed at any time; the world picks the change up at its next step.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center { 0.0f }; ///< offset in the object's local space (scaled with it); meshes ignore it

    void Reflect(Reflector& r) override;

    /// The world box around the collider; an empty box at the object's position while the
    /// collider is disabled or its object inactive.
    Bounds bounds() const;
    /// The body this collider moves with (on its object or the nearest ancestor that has an
    /// active one), or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// The geometry in the object's local space, before its scale.
    virtual ShapeDesc Shape() const = 0;
    /// Whether `built` is still this collider's geometry (asked of every collider at every sync).
    virtual bool ShapeIs(const ShapeDesc& built) const { return Shape() == built; }

    void OnActivate() override;
    void OnDeactivate() override;

protected:
    Collider() = default;

private:
    friend class PhysicsWorld;
    friend class NativeCollider;
    NativeCollider* native = nullptr;
};

} // namespace engine
