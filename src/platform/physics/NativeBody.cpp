/*
 * Keeps a Bullet body in line with its Rigidbody component and member colliders. Rebuild places
 * the members in the object's frame, derives the centre of mass and principal axes from them, and
 * stores both in `offset`, which the other methods use to go between the object's frame and
 * Bullet's. It then calls ApplyMaterial, which scales the moments of 1 kg by the real mass.
 * NoteSceneFrame and SceneMoved work as a pair to tell when the scene has moved the object.
 */
#include "platform/physics/NativeBody.h"

#include <cmath>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/NativeCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeDesc.h"
#include "platform/physics/ShapeFactory.h"

namespace engine {

namespace {

// Drag d keeps exp(-d) of the velocity per second; Bullet keeps (1 - damping) per second.
float Damping(float drag) { return drag > 0.0f ? 1.0f - std::exp(-drag) : 0.0f; }

// Row i, column j holds a[i] * b[j].
btMatrix3x3 Outer(const btVector3& a, const btVector3& b)
{
    return btMatrix3x3(a.x() * b.x(), a.x() * b.y(), a.x() * b.z(), a.y() * b.x(), a.y() * b.y(), a.y() * b.z(),
        a.z() * b.x(), a.z() * b.y(), a.z() * b.z());
}

} // namespace

NativeBody::NativeBody(Rigidbody& component)
    : component(component)
    , id(component.Id())
{
    // No motion state is given, and the inertia of 1 and the empty shape only serve until Rebuild
    // sets the real ones.
    btRigidBody::btRigidBodyConstructionInfo info(component.mass(), nullptr, &empty, btVector3(1, 1, 1));
    info.m_friction = ShapeFactory::kFriction;
    body = std::make_unique<btRigidBody>(info);
    body->setUserIndex(NativeCollider::kBodyObject);
    body->setUserPointer(this);
}

NativeBody::~NativeBody() = default;

NativeBody* NativeBody::OfObject(const btCollisionObject* object)
{
    // The user index says what type the user pointer holds, so it must be checked before the cast.
    if (!object || object->getUserIndex() != NativeCollider::kBodyObject) return nullptr;
    return static_cast<NativeBody*>(object->getUserPointer());
}

bool NativeBody::IsDynamic() const { return !component.isKinematic(); }

btTransform NativeBody::SceneFrame() const
{
    const Transform& transform = component.transform();
    return BulletMath::ToBt(transform.position(), transform.rotation());
}

void NativeBody::NoteSceneFrame()
{
    lastPosition = component.transform().position();
    lastRotation = component.transform().rotation();
}

bool NativeBody::SceneMoved() const
{
    const Transform& transform = component.transform();
    // The comparison is exact, so a pose written to the transform without a NoteSceneFrame after
    // it reads as a move by the scene.
    return transform.position() != lastPosition || transform.rotation() != lastRotation;
}

void NativeBody::Teleport(const btTransform& frame)
{
    body->setCenterOfMassTransform(frame * offset);
    // With `true` a kinematic body is woken too, which activate() otherwise skips.
    body->activate(true);
}

void NativeBody::Rebuild(const PhysicsSettings& settings, const btVector3& gravity)
{
    btTransform frame = SceneFrame();
    btTransform toBody = frame.inverse();

    std::vector<NativeCollider*> children;
    layerBits = 0;
    for (NativeCollider* member : members) {
        // Triggers, colliders without a shape and meshes add neither shape nor mass to the body.
        if (member->trigger || !member->shape || member->builtDesc.kind == ShapeDesc::Kind::Mesh) continue;
        member->local = toBody * member->ScenePose();
        children.push_back(member);
        layerBits |= member->LayerBit();
    }

    // Uniform density over the children: each takes its share of the volume.
    float totalVolume = 0.0f;
    for (NativeCollider* child : children)
        totalVolume += ShapeFactory::Volume(*child->shape);
    btVector3 centroid(0, 0, 0);
    std::vector<float> shares;
    for (NativeCollider* child : children) {
        // Volumes of 1 and 3 give shares of 0.25 and 0.75; with origins at x = 0 and x = 4 the
        // centroid lands at x = 3. Equal shares avoid a division by zero when no child has volume.
        float share = totalVolume > 0.0f ? ShapeFactory::Volume(*child->shape) / totalVolume
                                         : 1.0f / static_cast<float>(children.size());
        shares.push_back(share);
        centroid += child->local.getOrigin() * share;
    }
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (children.empty()) {
        // With no children the body turns like a 1 kg cube of side 1 m: (1² + 1²) / 12 = 1/6.
        inertia = btMatrix3x3(1.0f / 6.0f, 0, 0, 0, 1.0f / 6.0f, 0, 0, 0, 1.0f / 6.0f);
        centroid.setZero();
    }
    for (size_t i = 0; i < children.size(); ++i) {
        NativeCollider* child = children[i];
        btVector3 own;
        // The share stands in for the mass, so the shares add up to 1 kg and the sum can be scaled
        // later.
        child->shape->calculateLocalInertia(shares[i], own);
        const btMatrix3x3& turn = child->local.getBasis();
        btMatrix3x3 local(own.x(), 0, 0, 0, own.y(), 0, 0, 0, own.z());
        // Turns the child's moments from its own axes to the object's before they are added.
        inertia += turn * local * turn.transpose();
        // Parallel axes (Steiner): m (|d|² E - d dᵀ)
        btVector3 d = child->local.getOrigin() - centroid;
        btMatrix3x3 shift = btMatrix3x3(d.length2(), 0, 0, 0, d.length2(), 0, 0, 0, d.length2()) - Outer(d, d);
        // A child with a share of 0.25 at d = (2, 0, 0) adds nothing about x and 4 * 0.25 = 1
        // about y and z.
        inertia += shift * shares[i];
    }
    btMatrix3x3 principal;
    principal.setIdentity();
    // Leaves the principal moments on the diagonal and puts in `principal` the turn from those
    // axes to the object's, which is why it becomes the basis of `offset`.
    inertia.diagonalize(principal, 1e-6f, 32);
    unitInertia = btVector3(inertia[0][0], inertia[1][1], inertia[2][2]).absolute();
    // Bullet takes a moment of zero to mean that the body cannot turn about that axis, so each is
    // kept above it.
    unitInertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));

    btVector3 center = component.automaticCenterOfMass() ? centroid : BulletMath::ToBt(component.centerOfMass());
    if (component.automaticCenterOfMass()) component.centerValue = BulletMath::ToGlm(centroid);

    // The motion carries over to the new centre: v' = v + ω × (c' - c).
    btVector3 linear = built ? body->getLinearVelocity() : BulletMath::ToBt(component.linearVelocity);
    btVector3 angular = built ? body->getAngularVelocity() : BulletMath::ToBt(component.turnVelocity);
    // On the first build this equals the new centre, so the correction below is zero and the
    // component's velocities are taken as they are.
    btVector3 oldCenter = built ? body->getCenterOfMassPosition() : (frame * center);
    offset = btTransform(principal, center);
    btVector3 newCenter = (frame * offset).getOrigin();
    // Turning at (0, 0, 2) rad/s, a centre that shifts by (1, 0, 0) gains (0, 2, 0) m/s.
    linear += angular.cross(newCenter - oldCenter);

    // This frees the previous compound, so the body must be given its new shape before anything
    // reads the old one through it.
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    btTransform fromBody = offset.inverse();
    for (NativeCollider* child : children)
        compound->addChildShape(fromBody * child->local, child->shape.get());
    body->setCollisionShape(children.empty() ? static_cast<btCollisionShape*>(&empty) : compound.get());
    body->setCenterOfMassTransform(frame * offset);
    // Needs `unitInertia` and the body's new transform, both set above.
    ApplyMaterial(gravity);
    body->setSleepingThresholds(settings.sleepLinearSpeed, settings.sleepAngularSpeed);
    if (IsDynamic()) {
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
    }

    depth = 0;
    // An object at the root gets 0, its grandchild 2.
    for (const Transform* up = component.transform().parent(); up; up = up->parent())
        ++depth;
    NoteSceneFrame();
    built = true;
    dirty = false;
    ++version;
}

void NativeBody::ApplyMaterial(const btVector3& gravity)
{
    int flags = body->getCollisionFlags();
    if (component.isKinematic()) {
        // A mass of zero makes Bullet set the static flag, so the flags are written after this
        // call, not before.
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        // Kinematic, not static: it moves, may sleep, and its box follows it.
        flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
        body->setCollisionFlags(flags);
    } else {
        body->setCollisionFlags(
            flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        // `unitInertia` is for 1 kg: a moment of 1/6 becomes 2 at 12 kg. A change of mass alone
        // therefore needs no new sum over the children.
        body->setMassProps(component.mass(), unitInertia * component.mass());
    }
    body->updateInertiaTensor();
    int bodyFlags = body->getFlags();
    if (component.useGravity()) {
        body->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet stores gravity as a force, using the mass it has at this moment, so setMassProps
        // has to come first.
        body->setGravity(gravity);
    } else {
        // Without this flag, adding the body to the world would give it the world's gravity again.
        body->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    // A drag of 1 gives a damping of 1 - exp(-1) = 0.63, leaving about 37% of the velocity after a
    // second.
    body->setDamping(Damping(component.drag()), Damping(component.angularDrag()));
}

} // namespace engine
