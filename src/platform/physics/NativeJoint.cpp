/*
 * Turns a joint component into a Bullet 6-DOF constraint and keeps the two in step. Create comes
 * first: without a constraint the other methods do nothing or answer false. Each time the frames
 * are set, the version numbers of both bodies and of the component are noted, and FramesOutdated
 * compares them to tell when UpdateFrames is due. The world's sync runs ApplySettings on each
 * joint it holds, so changed limits and drives arrive without a version of their own. The bodies
 * are plain pointers, which the world clears together with the constraint.
 */
#include "platform/physics/NativeJoint.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/NativeBody.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// The middle angle of the decomposition reaches ±90° only at the gimbal point.
constexpr float kMiddleLimit = 89.0f;
// Springs weaker than this are off.
constexpr float kNoSpring = 1e-6f;
// Stops push back hard: the hitch of a 40-tonne rig must not stretch.
constexpr float kStopErp = 0.8f;

// Indices 0 to 2 are the linear axes in metres, 3 to 5 the angular ones in radians.
void SetAxis(btGeneric6DofSpring2Constraint& constraint, int index, JointMotion motion, float low, float high)
{
    switch (motion) {
    case JointMotion::Locked:
        constraint.setLimit(index, 0.0f, 0.0f);
        break;
    case JointMotion::Limited:
        constraint.setLimit(index, low, high);
        break;
    case JointMotion::Free:
        // Bullet reads a lower limit above the upper one as no limit at all.
        constraint.setLimit(index, 1.0f, -1.0f);
        break;
    }
}

// Pulls one angular axis back to zero. A damper alone also switches the spring on, because Bullet
// applies damping as part of the spring.
void SetDrive(btGeneric6DofSpring2Constraint& constraint, int index, const JointDrive& drive, float angle)
{
    bool on = drive.positionSpring > kNoSpring || drive.positionDamper > kNoSpring;
    constraint.enableSpring(index, on);
    if (!on) return;
    // The spring pulls with at most `maximumForce`: a weaker spring for a large turn.
    float spring = std::max(drive.positionSpring, 0.0f);
    float reach = std::abs(angle);
    // With a spring of 1000, an angle of 0.5 rad and a maximum of 100, the pull would be 500, so
    // the stiffness drops to 100 / 0.5 = 200. The cap fits only the angle given here and must be
    // worked out again as the joint turns; damping is not capped.
    if (reach > 0.0f && spring * reach > drive.maximumForce) spring = std::max(drive.maximumForce, 0.0f) / reach;
    constraint.setStiffness(index, spring);
    constraint.setDamping(index, std::max(drive.positionDamper, 0.0f));
    constraint.setEquilibriumPoint(index, 0.0f);
}

btTransform Frame(const glm::vec3& position, const glm::quat& rotation) { return BulletMath::ToBt(position, rotation); }

} // namespace

NativeJoint::NativeJoint(ConfigurableJoint& component)
    : component(component)
    , id(component.Id())
{
}

NativeJoint::~NativeJoint() = default;

void NativeJoint::Create(NativeBody& ownBody, NativeBody* connectedBody)
{
    own = &ownBody;
    connected = connectedBody;
    // Component frames are relative to the body's transform, but Bullet wants them relative to the
    // centre of mass. With that centre 1 m above the transform's origin, an anchor at height 0
    // becomes -1.
    btTransform frameB = ownBody.offset.inverse() * Frame(component.ownFramePosition, component.ownFrameRotation);
    btTransform frameA = Frame(component.connectedFramePosition, component.connectedFrameRotation);
    if (connectedBody) {
        frameA = connectedBody->offset.inverse() * frameA;
        constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            *connectedBody->body, *ownBody.body, frameA, frameB, kRotateOrder);
    } else {
        constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*ownBody.body, frameB, kRotateOrder);
        // The one-body constructor derives A's frame from where the body is now; this puts the
        // component's world frame in its place.
        constraint->setFrames(frameA, frameB);
    }
    for (int axis = 0; axis < 6; ++axis)
        constraint->setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, axis);
    ownVersion = ownBody.version;
    connectedVersion = connectedBody ? connectedBody->version : 0;
    framesVersion = component.framesVersion;
    ApplySettings();
}

bool NativeJoint::FramesOutdated() const
{
    // `own` may be read only because a constraint exists; both are dropped together.
    return constraint
        && (own->version != ownVersion || (connected && connected->version != connectedVersion)
            || component.framesVersion != framesVersion);
}

void NativeJoint::UpdateFrames()
{
    if (!constraint) return;
    btTransform frameB = own->offset.inverse() * Frame(component.ownFramePosition, component.ownFrameRotation);
    btTransform frameA = Frame(component.connectedFramePosition, component.connectedFrameRotation);
    if (connected) frameA = connected->offset.inverse() * frameA;
    constraint->setFrames(frameA, frameB);
    ownVersion = own->version;
    connectedVersion = connected ? connected->version : 0;
    framesVersion = component.framesVersion;
}

void NativeJoint::ApplySettings()
{
    if (!constraint) return;
    const ConfigurableJoint& joint = component;
    float linear = std::max(joint.linearLimit, 0.0f);
    SetAxis(*constraint, 0, joint.xMotion, -linear, linear);
    SetAxis(*constraint, 1, joint.yMotion, -linear, linear);
    SetAxis(*constraint, 2, joint.zMotion, -linear, linear);
    // Swapped limits are put in order, as Bullet would take low above high for a free axis: 20 and
    // -20 give -20 to 20.
    float lowX = std::clamp(std::min(joint.lowAngularXLimit, joint.highAngularXLimit), -kMiddleLimit, kMiddleLimit);
    float highX = std::clamp(std::max(joint.lowAngularXLimit, joint.highAngularXLimit), -kMiddleLimit, kMiddleLimit);
    float y = std::clamp(std::abs(joint.angularYLimit), 0.0f, 180.0f);
    float z = std::clamp(std::abs(joint.angularZLimit), 0.0f, 180.0f);
    SetAxis(*constraint, 3, joint.angularXMotion, lowX * kDegToRad, highX * kDegToRad);
    SetAxis(*constraint, 4, joint.angularYMotion, -y * kDegToRad, y * kDegToRad);
    SetAxis(*constraint, 5, joint.angularZMotion, -z * kDegToRad, z * kDegToRad);

    // Refreshes the angles from the bodies' present poses, since the drives below scale their
    // springs by them.
    constraint->calculateTransforms();
    SetDrive(*constraint, 3, joint.angularXDrive, constraint->getAngle(0));
    // Y and Z share one drive, but each is capped by its own angle.
    SetDrive(*constraint, 4, joint.angularYZDrive, constraint->getAngle(1));
    SetDrive(*constraint, 5, joint.angularYZDrive, constraint->getAngle(2));
}

} // namespace engine
