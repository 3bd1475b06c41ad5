/*
 * Ties a collider's presence in the physics world to its activation, and answers bounds from the
 * subclass's Shape and body lookups from PhysicsWorld.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflector.h"

namespace engine {

Collider::~Collider()
{
    // The derived part is already destroyed here, so this removal must not call Shape().
    if (native) PhysicsWorld::Instance().RemoveCollider(*this);
}

void Collider::Reflect(Reflector& r)
{
    r.Field("isTrigger", isTrigger);
    r.Field("center", center);
}

Bounds Collider::bounds() const
{
    if (!isActiveAndEnabled()) return { transform().position(), glm::vec3(0.0f) };
    return Shape().WorldBounds(transform(), center);
}

Rigidbody* Collider::attachedRigidbody() const { return PhysicsWorld::FindOwnerBody(*this); }

void Collider::OnActivate() { PhysicsWorld::Instance().AddCollider(*this); }

void Collider::OnDeactivate() { PhysicsWorld::Instance().RemoveCollider(*this); }

} // namespace engine
