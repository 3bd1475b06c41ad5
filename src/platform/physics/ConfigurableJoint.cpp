/*
 * Turns the anchor and axes into two joint frames, one relative to each body or to the world, and
 * hands the component to PhysicsWorld while it is active. Both frame rotations come from one world
 * orientation, which makes the present relative orientation the rest. Each change to the frames
 * raises framesVersion, so a holder of older frames can tell that they are stale.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/NativeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(ConfigurableJoint)

namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

/// The rotation whose x and y axes are `primary` and (the part of `secondary` square to it).
glm::quat JointBasis(const glm::vec3& primary, const glm::vec3& secondary)
{
    // A primary axis of almost no length falls back to x, because normalizing it would divide by
    // zero.
    glm::vec3 x = glm::length(primary) > 1e-6f ? glm::normalize(primary) : glm::vec3(1, 0, 0);
    // Removes the part along x: with x (1,0,0), a secondary of (1,1,0) leaves (0,1,0).
    glm::vec3 y = secondary - x * glm::dot(secondary, x);
    if (glm::length(y) < 1e-6f) {
        // Parallel axes: any square direction will do.
        y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        // The 0.9 test picked a substitute well away from x, so enough length remains after this
        // projection to normalize.
        y -= x * glm::dot(y, x);
    }
    y = glm::normalize(y);
    glm::vec3 z = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

} // namespace

ConfigurableJoint::~ConfigurableJoint()
{
    if (native) PhysicsWorld::Instance().RemoveJoint(*this);
}

void ConfigurableJoint::Reflect(Reflector& r)
{
    r.Field("connectedBody", connected);
    r.Field("anchor", anchor);
    r.Field("connectedAnchor", connectedAnchorValue);
    r.Field("autoConfigureConnectedAnchor", autoConfigure);
    r.Field("axis", axis);
    r.Field("secondaryAxis", secondaryAxis);
    r.Field("xMotion", xMotion);
    r.Field("yMotion", yMotion);
    r.Field("zMotion", zMotion);
    r.Field("angularXMotion", angularXMotion);
    r.Field("angularYMotion", angularYMotion);
    r.Field("angularZMotion", angularZMotion);
    r.Field("linearLimit", linearLimit);
    r.Field("lowAngularXLimit", lowAngularXLimit);
    r.Field("highAngularXLimit", highAngularXLimit);
    r.Field("angularYLimit", angularYLimit);
    r.Field("angularZLimit", angularZLimit);
    r.Field("angularXDrive", angularXDrive);
    r.Field("angularYZDrive", angularYZDrive);
    r.Field("enableCollision", enableCollision);
}

Rigidbody* ConfigurableJoint::connectedBody() const { return connected.get(); }

void ConfigurableJoint::SetConnectedBody(Rigidbody* body)
{
    connected = body;
    ComputeFrames();
}

void ConfigurableJoint::SetConnectedAnchor(const glm::vec3& local)
{
    // Left on, the next ComputeFrames would overwrite the anchor given here.
    autoConfigure = false;
    connectedAnchorValue = local;
    // Before the first attach there are no frames to move; ComputeFrames picks the stored value up
    // later.
    if (!framesReady) return;
    connectedFramePosition = ConnectedFrameOrigin();
    ++framesVersion;
}

glm::vec3 ConfigurableJoint::ConnectedFrameOrigin() const
{
    if (Rigidbody* body = connected.get()) {
        const Transform& other = body->transform();
        // Undoes position and rotation but keeps the scale: on a body scaled by 2, a local anchor
        // of (1,0,0) gives (2,0,0).
        return glm::inverse(other.rotation()) * (other.TransformPoint(connectedAnchorValue) - other.position());
    }
    return connectedAnchorValue;
}

void ConfigurableJoint::ComputeFrames()
{
    const Transform& own = transform();
    glm::vec3 anchorWorld = own.TransformPoint(anchor);
    glm::quat jointLocal = JointBasis(axis, secondaryAxis);
    glm::quat jointWorld = own.rotation() * jointLocal;
    ownFramePosition = glm::inverse(own.rotation()) * (anchorWorld - own.position());
    ownFrameRotation = jointLocal;
    if (Rigidbody* body = connected.get()) {
        const Transform& other = body->transform();
        if (autoConfigure) connectedAnchorValue = other.InverseTransformPoint(anchorWorld);
        // The same world orientation seen from the other body, so the two frames line up now and
        // the angles start at zero.
        connectedFrameRotation = glm::inverse(other.rotation()) * jointWorld;
    } else {
        if (autoConfigure) connectedAnchorValue = anchorWorld;
        connectedFrameRotation = jointWorld;
    }
    // Has to follow the branches above, which may just have replaced connectedAnchorValue.
    connectedFramePosition = ConnectedFrameOrigin();
    framesReady = true;
    ++framesVersion;
}

glm::vec3 ConfigurableJoint::AnchorWorld() const { return transform().TransformPoint(anchor); }

glm::vec3 ConfigurableJoint::ConnectedAnchorWorld() const
{
    if (Rigidbody* body = connected.get()) return body->transform().TransformPoint(connectedAnchorValue);
    return connectedAnchorValue;
}

glm::vec3 ConfigurableJoint::CurrentAngles() const
{
    if (!IsAttached()) return glm::vec3(0.0f);
    // getAngle returns values cached by this call, in radians; without it they could lag behind
    // the bodies' present transforms.
    native->constraint->calculateTransforms();
    return glm::vec3(native->constraint->getAngle(0), native->constraint->getAngle(1), native->constraint->getAngle(2))
        * kRadToDeg;
}

bool ConfigurableJoint::IsAttached() const { return native && native->constraint && native->inWorld; }

void ConfigurableJoint::OnActivate()
{
    // Runs before the joint is added, so the world receives frames for the placement at this
    // activation, not an earlier one.
    ComputeFrames();
    PhysicsWorld::Instance().AddJoint(*this);
}

void ConfigurableJoint::OnDeactivate() { PhysicsWorld::Instance().RemoveJoint(*this); }

} // namespace engine
