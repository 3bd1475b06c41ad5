#include "platform/physics/NativeCollider.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/NativeBody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/ShapeFactory.h"

namespace engine {

NativeCollider::NativeCollider(Collider& component)
    : component(component)
    , id(component.Id())
{
}

NativeCollider::~NativeCollider()
{
    // The worker reads the triangles this owns.
    if (pending.valid()) pending.wait();
}

NativeCollider* NativeCollider::OfObject(const btCollisionObject* object)
{
    if (!object || object->getUserIndex() != kColliderObject) return nullptr;
    return static_cast<NativeCollider*>(object->getUserPointer());
}

NativeCollider* NativeCollider::At(const btCollisionObject* object, int childIndex)
{
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderObject) return static_cast<NativeCollider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape || !shape->isCompound()) return nullptr;
    auto* compound = static_cast<const btCompoundShape*>(shape);
    // Convex pairs name the child; a compound of one child is unambiguous anyway.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) {
        if (compound->getNumChildShapes() != 1) return nullptr;
        childIndex = 0;
    }
    return static_cast<NativeCollider*>(compound->getChildShape(childIndex)->getUserPointer());
}

bool NativeCollider::ShapeChanged() const { return component.isTrigger != trigger || !component.ShapeIs(builtDesc); }

bool NativeCollider::ScaleChanged() const
{
    // The scale is read back from the world matrix, which wobbles in the last bits as the object
    // turns; only a real change rebuilds the shape.
    glm::vec3 change = glm::abs(component.transform().lossyScale() - builtScale);
    return glm::any(glm::greaterThan(change, glm::max(glm::abs(builtScale), glm::vec3(1.0f)) * 1e-4f));
}

bool NativeCollider::BuildShape(ShapeBuilder* builder)
{
    // A build still under way is for geometry that has changed since: it is waited for and dropped.
    if (pending.valid()) pending.get();
    built.reset();
    builtDesc = component.Shape();
    builtScale = component.transform().lossyScale();
    trigger = component.isTrigger;
    shapeBuilt = true;
    shape.reset();
    meshData.reset();
    if (builder && builtDesc.kind == ShapeDesc::Kind::Mesh) {
        meshData = ShapeFactory::MeshData(builtDesc, builtScale);
        if (!meshData) return false;
        pending = builder->Submit([this] { built = ShapeFactory::MeshShape(*meshData); });
        return true;
    }
    shape = ShapeFactory::Create(builtDesc, builtScale, meshData);
    if (shape) shape->setUserPointer(this);
    return shape != nullptr;
}

void NativeCollider::FinishShape()
{
    if (!pending.valid()) return;
    pending.get();
    shape = std::move(built);
    if (shape) shape->setUserPointer(this);
}

btTransform NativeCollider::ScenePose() const
{
    const Transform& transform = component.transform();
    glm::vec3 origin
        = builtDesc.kind == ShapeDesc::Kind::Mesh ? transform.position() : transform.TransformPoint(component.center);
    return BulletMath::ToBt(origin, transform.rotation());
}

void NativeCollider::MakeObject(bool followsBody)
{
    object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape.get());
    object->setUserIndex(kColliderObject);
    object->setUserPointer(this);
    object->setFriction(ShapeFactory::kFriction);
    int flags = followsBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Static geometry never needs its box refreshed unless it is moved, which the world does itself.
    object->setActivationState(followsBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void NativeCollider::DropObject() { object.reset(); }

btTransform NativeCollider::WorldPose() const
{
    if (object) return object->getWorldTransform();
    if (body && body->body) return body->body->getWorldTransform() * body->offset.inverse() * local;
    return ScenePose();
}

} // namespace engine
