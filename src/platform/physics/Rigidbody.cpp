/*
 * Holds a body's settings and passes them to its Bullet body while one is built. Getters for
 * motion and placement ask Bullet when they can and otherwise fall back on the fields or the
 * transform. Changes travel in three ways: straight into the Bullet body, as a dirty mark on the
 * native body for the world to take up, or as forces and targets stored there for a step. The
 * native pointer is only read here; activation and deactivation register the body with the world
 * and take it out.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/NativeBody.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(Rigidbody)

namespace {

// Bullet takes a mass of zero to mean a static body, so SetMass stays above it.
constexpr float kMinMass = 1e-7f;

// Null both when the body is not registered and when its Bullet body is not built yet. A non-null
// result therefore also proves that native is set, which the callers rely on.
btRigidBody* Live(NativeBody* native) { return native && native->built ? native->body.get() : nullptr; }

} // namespace

Rigidbody::~Rigidbody()
{
    if (native) PhysicsWorld::Instance().RemoveBody(*this);
}

void Rigidbody::Reflect(Reflector& r)
{
    r.Field("mass", massValue);
    r.Field("drag", linearDrag);
    r.Field("angularDrag", turnDrag);
    r.Field("useGravity", gravity);
    r.Field("isKinematic", kinematic);
    r.Field("velocity", linearVelocity);
    r.Field("angularVelocity", turnVelocity);
    r.Field("automaticCenterOfMass", automaticCenter);
    r.Field("centerOfMass", centerValue);
}

void Rigidbody::OnActivate() { PhysicsWorld::Instance().AddBody(*this); }

void Rigidbody::OnDeactivate() { PhysicsWorld::Instance().RemoveBody(*this); }

void Rigidbody::SetMass(float kilograms)
{
    massValue = std::max(kilograms, kMinMass);
    if (btRigidBody* body = Live(native); body && !kinematic) {
        // Inertia grows in proportion to mass, so the value for one kilogram is scaled: 0.5 at 3
        // kg gives 1.5. Kinematic bodies are left out because Bullet expects them to have no mass.
        body->setMassProps(massValue, native->unitInertia * massValue);
        // setMassProps changes only the local inertia; this brings the world-space tensor, which
        // impulses use, up to date.
        body->updateInertiaTensor();
    }
}

void Rigidbody::SetKinematic(bool isKinematic)
{
    if (kinematic == isKinematic) return;
    if (btRigidBody* body = Live(native)) {
        // Saves the motion as it is now, since the fields may still hold the last values that were
        // set.
        linearVelocity = BulletMath::ToGlm(body->getLinearVelocity());
        turnVelocity = BulletMath::ToGlm(body->getAngularVelocity());
    }
    kinematic = isKinematic;
    // The world files kinematic and dynamic bodies apart: the body goes out and in again.
    if (native) native->dirty = true;
}

void Rigidbody::SetUseGravity(bool use)
{
    gravity = use;
    if (Live(native)) native->ApplyMaterial(BulletMath::ToBt(Physics::Gravity()));
}

void Rigidbody::SetDrag(float perSecond)
{
    linearDrag = std::max(perSecond, 0.0f);
    if (Live(native)) native->ApplyMaterial(BulletMath::ToBt(Physics::Gravity()));
}

void Rigidbody::SetAngularDrag(float perSecond)
{
    // Negative values become zero, so damping cannot add speed.
    turnDrag = std::max(perSecond, 0.0f);
    if (Live(native)) native->ApplyMaterial(BulletMath::ToBt(Physics::Gravity()));
}

glm::vec3 Rigidbody::velocity() const
{
    if (btRigidBody* body = Live(native)) return BulletMath::ToGlm(body->getLinearVelocity());
    return linearVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& metresPerSecond)
{
    linearVelocity = metresPerSecond;
    if (btRigidBody* body = Live(native); body && !kinematic) {
        body->setLinearVelocity(BulletMath::ToBt(metresPerSecond));
        // Bullet does not move a sleeping body, so a new velocity has to wake it. Setting zero
        // lets a resting body go on sleeping.
        if (metresPerSecond != glm::vec3(0.0f)) body->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const
{
    if (btRigidBody* body = Live(native)) return BulletMath::ToGlm(body->getAngularVelocity());
    return turnVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& radiansPerSecond)
{
    turnVelocity = radiansPerSecond;
    if (btRigidBody* body = Live(native); body && !kinematic) {
        body->setAngularVelocity(BulletMath::ToBt(radiansPerSecond));
        if (radiansPerSecond != glm::vec3(0.0f)) body->activate(true);
    }
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const
{
    if (btRigidBody* body = Live(native))
        return BulletMath::ToGlm(
            body->getVelocityInLocalPoint(BulletMath::ToBt(worldPoint) - body->getCenterOfMassPosition()));
    // The same sum by hand: turning at (0, 0, 2) rad/s, a point 1 m along x from the centre gains
    // (0, 2, 0) m/s.
    return linearVelocity + glm::cross(turnVelocity, worldPoint - worldCenterOfMass());
}

glm::vec3 Rigidbody::centerOfMass() const { return centerValue; }

void Rigidbody::SetCenterOfMass(const glm::vec3& local)
{
    centerValue = local;
    automaticCenter = false;
    // The Bullet body keeps its old centre until the world handles the mark.
    if (native) native->dirty = true;
}

void Rigidbody::ResetCenterOfMass()
{
    automaticCenter = true;
    if (native) native->dirty = true;
}

glm::vec3 Rigidbody::worldCenterOfMass() const
{
    // While the body is dirty, Bullet's centre may be out of date, so the field is used instead.
    if (btRigidBody* body = Live(native); body && !native->dirty)
        return BulletMath::ToGlm(body->getCenterOfMassPosition());
    // Rotated but not scaled, as the centre is in unscaled metres.
    return transform().position() + transform().rotation() * centerValue;
}

glm::vec3 Rigidbody::inertiaTensor() const
{
    if (native && native->built) return BulletMath::ToGlm(native->unitInertia) * massValue;
    // The inertia of a solid cube with 1 m sides, standing in until the body is built: 3 kg gives
    // 0.5 on each axis.
    return glm::vec3(massValue / 6.0f);
}

glm::quat Rigidbody::inertiaTensorRotation() const
{
    if (native && native->built) return BulletMath::ToGlm(native->offset.getRotation());
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

glm::vec3 Rigidbody::position() const
{
    if (Live(native)) return BulletMath::Position(native->Frame());
    return transform().position();
}

glm::quat Rigidbody::rotation() const
{
    if (Live(native)) return BulletMath::Rotation(native->Frame());
    return transform().rotation();
}

void Rigidbody::MovePosition(const glm::vec3& target)
{
    // A registered body only notes the target, and a later call replaces it; otherwise the
    // transform moves at once. Position and rotation have separate targets, so setting one leaves
    // the other alone.
    if (native)
        native->targetPosition = target;
    else
        transform().SetPosition(target);
}

void Rigidbody::MoveRotation(const glm::quat& target)
{
    if (native)
        native->targetRotation = target;
    else
        transform().SetRotation(target);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode)
{
    // A push through the centre of mass has no arm while Bullet's centre is current, so it does
    // not turn the body.
    AddForceAtPosition(force, worldCenterOfMass(), mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode)
{
    // A zero force returns here, before the wake-up at the end, and so leaves a sleeping body
    // asleep.
    if (!native || kinematic || force == glm::vec3(0.0f)) return;
    btVector3 f = BulletMath::ToBt(force);
    // From here on f is a force or an impulse: an acceleration of 2 m/s² on 5 kg becomes 10 N.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= massValue;
    btRigidBody* body = Live(native);
    if (!body) {
        // Not in the world yet (it joins at the next step): the push waits for it.
        if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
            native->stepForce += f;
        else
            linearVelocity += BulletMath::ToGlm(f) / massValue;
        return;
    }
    btVector3 arm = BulletMath::ToBt(worldPoint) - body->getCenterOfMassPosition();
    PhysicsWorld& world = PhysicsWorld::Instance();
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        // Force times time is an impulse: 100 N over a substep of 0.01 s gives 1 N·s.
        if (world.InSubstep()) {
            // Inside a substep the force acts over that substep.
            body->applyImpulse(f * world.SubstepSeconds(), arm);
        } else {
            // Between steps there is no substep length to multiply by, so the force is summed up
            // along with the torque it causes: 10 N along y at 1 m along x adds 10 N·m about z.
            native->stepForce += f;
            native->stepTorque += arm.cross(f);
        }
    } else {
        body->applyImpulse(f, arm);
    }
    // Without this a sleeping body would not respond to the push.
    body->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode)
{
    btRigidBody* body = Live(native);
    if (!body || kinematic || torque == glm::vec3(0.0f)) return;
    // For the acceleration modes, inverting the inverse tensor gives the world inertia, which
    // turns the value into a torque: 3 rad/s² at an inertia of 2 becomes 6 N·m.
    btVector3 t = BulletMath::ToBt(torque);
    // Accelerations turn the same whatever the body's inertia.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
        t = body->getInvInertiaTensorWorld().inverse() * t;
    PhysicsWorld& world = PhysicsWorld::Instance();
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        if (world.InSubstep())
            body->applyTorqueImpulse(t * world.SubstepSeconds());
        else
            native->stepTorque += t;
    } else {
        body->applyTorqueImpulse(t);
    }
    body->activate(true);
}

void Rigidbody::Sleep()
{
    // Remembered as well, so that IsSleeping has an answer before the Bullet body is built.
    sleepRequested = true;
    if (btRigidBody* body = Live(native)) body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp()
{
    sleepRequested = false;
    // Passing true also wakes kinematic bodies, which Bullet otherwise skips here.
    if (btRigidBody* body = Live(native)) body->activate(true);
}

bool Rigidbody::IsSleeping() const
{
    if (btRigidBody* body = Live(native)) return body->getActivationState() == ISLAND_SLEEPING;
    return sleepRequested;
}

} // namespace engine
