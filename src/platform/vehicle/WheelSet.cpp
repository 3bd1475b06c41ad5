/*
 * Carries a vehicle on ray-cast wheels by applying impulses to its body in every physics substep.
 * Bind pairs the wheels into axles and registers the set with the physics world. A substep then
 * measures the body, finds the ground, loads the springs, prepares brakes and grip, and solves
 * spin, road and clutch together before adding drag. The stages hand their results on through the
 * contacts, which share their index with the wheels, so their order matters. Wheel loads also
 * carry over to the next substep.
 */
#include "platform/vehicle/WheelSet.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/WheelCollider.h"

namespace engine {

namespace {

constexpr float kAirDensity = 1.2f; // kg/m³
constexpr float kBumpStopStiffness = 0.2f; // share of the overshoot a bump stop takes back per substep
constexpr float kAnchorStiffness = 0.2f; // share of a held wheel's drift taken back per substep
// The gap between the two speeds keeps a wheel from taking hold and letting go in turn: at 0.6 m/s
// it stays in whichever state it was.
constexpr float kHoldSpeed = 0.3f; // m/s below which a braked wheel takes hold
constexpr float kReleaseSpeed = 1.0f; // m/s above which it lets go
constexpr float kAntiLockSpeed = 1.0f; // m/s above which anti-lock limits the brake

glm::vec3 Tangential(const glm::vec3& v, const glm::vec3& normal) { return v - normal * glm::dot(v, normal); }

} // namespace

// The physics world holds a reference to this set, which must be gone before the set is.
WheelSet::~WheelSet() { Unbind(); }

// May be called again to change body or wheels: the contacts start afresh, dropping old holds, and
// the set stays registered just once.
void WheelSet::Bind(Rigidbody& newBody, const std::vector<WheelCollider*>& newWheels, Drivetrain* newDrivetrain)
{
    body = &newBody;
    wheels.clear();
    for (WheelCollider* wheel : newWheels)
        wheels.emplace_back(wheel);
    contacts.assign(wheels.size(), Contact {});
    PairAxles(newBody);
    drivetrain = newDrivetrain;
    if (!bound) PhysicsWorld::Instance().AddAction(*this);
    bound = true;
}

void WheelSet::PairAxles(Rigidbody& chassis)
{
    // Wheels on one axle: on opposite sides of the body, level with each other along it.
    constexpr float kSameAxle = 0.3f; // m along the body
    const Transform& frame = chassis.transform();
    std::vector<glm::vec3> local(wheels.size(), glm::vec3(0.0f));
    for (size_t i = 0; i < wheels.size(); ++i)
        if (WheelCollider* wheel = wheels[i].get())
            local[i] = frame.InverseTransformPoint(wheel->transform().position());
    across.assign(wheels.size(), -1);
    for (size_t i = 0; i < wheels.size(); ++i) {
        // The search starts at the tolerance and narrows with each closer candidate, so a wheel
        // gets the nearest opposite one within 0.3 m, or keeps -1. On a tandem this prefers the
        // same axle over its neighbour.
        float nearest = kSameAxle;
        for (size_t j = 0; j < wheels.size(); ++j) {
            float along = std::abs(local[i].z - local[j].z);
            // The product is negative only for wheels on opposite sides. An empty slot sits at x =
            // 0 and so never pairs.
            if (j != i && wheels[j] && local[i].x * local[j].x < 0.0f && along < nearest) {
                nearest = along;
                across[i] = static_cast<int>(j);
            }
        }
    }
}

void WheelSet::Unbind()
{
    if (bound) PhysicsWorld::Instance().RemoveAction(*this);
    bound = false;
    for (auto& wheel : wheels)
        if (WheelCollider* w = wheel.get()) w->isGrounded = false;
}

void WheelSet::SetIgnored(Rigidbody* other) { ignored = other; }

// How readily a point on the body yields to an impulse along a unit direction: the body's own
// inverse mass plus what turning adds. For 10000 kg, a 2 m arm and 20000 kg·m² it is 0.0001 +
// 0.0002, so the point feels like about 3333 kg. It uses the values of the last MeasureBody.
float WheelSet::InverseMass(const glm::vec3& point, const glm::vec3& direction) const
{
    glm::vec3 arm = glm::cross(point - centerOfMass, direction);
    return inverseMass + glm::dot(arm, inverseInertia * arm);
}

void WheelSet::CastRays(Rigidbody& chassis)
{
    const glm::vec3 position = chassis.position();
    const glm::quat rotation = chassis.rotation();
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 toLocal = chassis.transform().worldToLocal();
    grounded = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        Contact& contact = contacts[i];
        // The contact is wiped below, so the hold is saved first. It is restored only if the wheel
        // finds ground again, and a wheel that leaves the road therefore loses its hold.
        bool wasAnchored = contact.anchored;
        glm::vec3 anchor = contact.anchor;
        contact = Contact {};
        WheelCollider* wheel = wheels[i].get();
        if (!wheel || !wheel->isActiveAndEnabled()) continue;
        const WheelSettings& settings = wheel->Runtime().Settings();
        // The mount as it sits on the body now (the transforms hold the last fixed step's place).
        glm::vec3 local = glm::vec3(toLocal * glm::vec4(wheel->transform().position(), 1.0f));
        // Going to local space divides the body's scale out, so it is put back before rotating.
        glm::vec3 mount = position + rotation * (local * chassis.transform().lossyScale());
        float radius = settings.radius;
        float reach = settings.suspension.restLength + 2.0f * radius;
        // Starting one radius above the mount lets the ray still find the road when the wheel is
        // pushed far up. With a rest length of 0.3 and a radius of 0.5 the ray is 1.3 long; a hit
        // at 1.2 means a hang of 0.2 and a compression of 0.1.
        glm::vec3 origin = mount + up * radius;
        glm::vec3 down = -up;
        // The ray starts inside the vehicle's own body: it looks past it, and past the trailer.
        std::optional<RaycastHit> hit = Physics::RaycastPast(
            { &chassis, ignored.get() }, origin, down, reach, controls.layerMask, TriggerQuery::Ignore);
        // Cleared for now; Resist publishes the substep's final answer.
        wheel->isGrounded = false;
        if (!hit) continue;
        float distance = hit->distance;
        float hang = distance - 2.0f * radius; // mount to wheel centre
        float compression = settings.suspension.restLength - hang;
        if (compression <= 0.0f) continue;
        contact.grounded = true;
        contact.normal = hit->normal;
        contact.point = mount - up * (hang + radius);
        contact.ground = hit->body;
        float steer = wheel->steerAngle * Math::kDeg2Rad;
        // At zero steer the heading is the body's +z, and a positive angle turns it towards +x,
        // the right.
        glm::vec3 heading = rotation * glm::vec3(std::sin(steer), 0.0f, std::cos(steer));
        contact.forward = Tangential(heading, contact.normal);
        float length = glm::length(contact.forward);
        // A heading almost parallel to the ground normal leaves nothing to normalise, so a fixed
        // direction stands in.
        contact.forward = length > 1e-4f ? contact.forward / length : glm::vec3(0.0f, 0.0f, 1.0f);
        // This order of the cross product points right: up × forward = +x.
        contact.side = glm::cross(contact.normal, contact.forward);
        contact.anchored = wasAnchored;
        contact.anchor = anchor;
        wheel->compression = compression;
        ++grounded;
    }
}

void WheelSet::OnPhysicsSubstep(float dt)
{
    Rigidbody* chassis = body.get();
    // The step length is a divisor in several stages, so a zero or NaN step ends here.
    if (!chassis || !chassis->isActiveAndEnabled() || chassis->isKinematic() || !(dt > 0.0f)) return;
    MeasureBody(*chassis);
    CastRays(*chassis);
    Springs(*chassis, dt);
    Drivetrain::WheelDrive drive;
    drivenOmega.clear();
    drivenIndex.clear();
    bool drivenOnGround = true;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* wheel = wheels[i].get();
        if (wheel && drivetrain && wheel->Runtime().Settings().driven) {
            drivenOmega.push_back(wheel->Runtime().AngularVelocity());
            drivenIndex.push_back(i);
            // Stays true only while each driven wheel touches the ground.
            drivenOnGround = drivenOnGround && contacts[i].grounded;
        }
    }
    // Runs after the ray casts, whose contacts it needs, and before PrepareWheels, which hands its
    // torque, braking and inertia to the driven wheels.
    if (drivetrain) drive = drivetrain->Begin(controls.throttle, controls.retarder, drivenOmega, dt, drivenOnGround);
    PrepareWheels(*chassis, drive, dt);
    LateralGrip(*chassis, dt);
    Solve(*chassis, dt);
    Resist(*chassis, dt);
}

void WheelSet::MeasureBody(Rigidbody& chassis)
{
    // The body's mass properties at this instant, measured by impulses that are taken back.
    inverseMass = 1.0f / chassis.mass();
    centerOfMass = chassis.worldCenterOfMass();
    const glm::vec3 spin = chassis.angularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 probe(0.0f);
        // An angular impulse about one axis changes the spin by one column of the inverse inertia
        // matrix. Scaling the probe by the mass makes that change large enough to measure, and the
        // division below removes the factor.
        probe[axis] = chassis.mass();
        chassis.AddTorque(probe, ForceMode::Impulse);
        inverseInertia[axis] = (chassis.angularVelocity() - spin) / chassis.mass();
        chassis.AddTorque(-probe, ForceMode::Impulse);
    }
    // Restores the exact spin, since adding and removing the probes can leave rounding errors.
    chassis.SetAngularVelocity(spin);
}

void WheelSet::Springs(Rigidbody& chassis, float dt)
{
    // Springs and dampers, sharing the body between the wheels on the ground.
    for (size_t i = 0; i < wheels.size(); ++i) {
        Contact& contact = contacts[i];
        WheelCollider* wheel = wheels[i].get();
        if (!contact.grounded || !wheel) continue;
        const SuspensionSettings& spring = wheel->Runtime().Settings().suspension;
        glm::vec3 velocity = chassis.GetPointVelocity(contact.point);
        // On a moving body only the relative speed counts, so a vehicle parked on a moving
        // platform is at rest.
        if (contact.ground) velocity -= contact.ground->GetPointVelocity(contact.point);
        float closing = -glm::dot(velocity, contact.normal);
        float pointMass = 1.0f / InverseMass(contact.point, contact.normal);
        // The mass the spring carries is the load it held a moment ago: then it settles at
        // load / stiffness exactly, whatever the step.
        float carried = wheel->load / std::max(glm::length(Physics::Gravity()), 1.0f);
        // A wheel that has just landed carried nothing, so it gets at least a tenth of its even
        // share. The count cannot be 0 here, as this wheel is among those grounded.
        float mass = Math::Clamp(carried, 0.1f * pointMass / static_cast<float>(grounded), pointMass);
        // The world adds this substep's gravity after the wheels; the spring has to see it
        // coming, or it would settle lower than the load asks.
        float falling = closing - glm::dot(Physics::Gravity(), contact.normal) * dt;
        float impulse = wheel->Runtime().GetSuspension().Impulse(wheel->compression, falling, mass, dt);
        // The bump stop: the wheel may close at most to full travel within the substep, and
        // an overshoot is taken back.
        float room = spring.travel - wheel->compression;
        // With 0.02 m left and 0.01 s to go the wheel may close at 2 m/s. When 0.01 m too far it
        // must open at 0.2 m/s, which returns a fifth of the overshoot.
        float allowed = room >= 0.0f ? room / dt : kBumpStopStiffness * room / dt;
        // Taking the larger impulse means the stop can only add to the spring's push.
        if (falling > allowed) impulse = std::max(impulse, pointMass * (falling - allowed));
        Push(chassis, contact, impulse);
        contact.load = impulse / dt;
    }
    // Comes after the loop because a bar needs the spring load of both its wheels.
    AntiRollBars(chassis, dt);
}

void WheelSet::Push(Rigidbody& chassis, const Contact& contact, float impulse)
{
    chassis.AddForceAtPosition(contact.normal * impulse, contact.point, ForceMode::Impulse);
    if (contact.ground)
        contact.ground->AddForceAtPosition(-contact.normal * impulse, contact.point, ForceMode::Impulse);
}

void WheelSet::AntiRollBars(Rigidbody& chassis, float dt)
{
    // A bar moves load from the wheel that rises less to the one that rises more, never more
    // than the lighter one carries: it can lean the body back, not lift a wheel off the road.
    for (size_t i = 0; i < wheels.size(); ++i) {
        int j = across[i];
        if (j < static_cast<int>(i)) continue; // each axle once (and none without a partner)
        WheelCollider* a = wheels[i].get();
        WheelCollider* b = wheels[j].get();
        Contact& contactA = contacts[i];
        Contact& contactB = contacts[j];
        if (!a || !b || !contactA.grounded || !contactB.grounded) continue;
        float stiffness
            = 0.5f * (a->Runtime().Settings().suspension.antiRoll + b->Runtime().Settings().suspension.antiRoll);
        if (stiffness <= 0.0f) continue;
        // Positive when the first wheel is compressed more, which pushes the body up there and
        // down at its partner.
        float moved = stiffness * (a->compression - b->compression) * dt;
        // If 3000 N should move but the giving wheel carries 2000 N, only 2000 N move and it ends
        // at zero load.
        moved = Math::Clamp(moved, -contactA.load * dt, contactB.load * dt);
        Push(chassis, contactA, moved);
        Push(chassis, contactB, -moved);
        contactA.load += moved / dt;
        contactB.load -= moved / dt;
    }
}

void WheelSet::PrepareWheels(Rigidbody& chassis, const Drivetrain::WheelDrive& drive, float dt)
{
    // Brakes, tyre grip and the hold of parked wheels.
    held = true;
    bool anyBraked = false;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* wheel = wheels[i].get();
        if (!wheel) continue;
        Contact& contact = contacts[i];
        Wheel& runtime = wheel->Runtime();
        const WheelSettings& settings = runtime.Settings();
        bool driven = drivetrain && settings.driven;
        float brake = Math::Clamp01(controls.brake) * settings.maxBrakeTorque;
        glm::vec3 velocity(0.0f);
        if (contact.grounded) {
            velocity = chassis.GetPointVelocity(contact.point);
            if (contact.ground) velocity -= contact.ground->GetPointVelocity(contact.point);
        }
        float along = glm::dot(velocity, contact.forward);
        float across = glm::dot(velocity, contact.side);
        // Only the service brake is limited. Near a standstill the full torque is allowed, so the
        // wheel can come to rest, and the parking and drivetrain brakes are added after the limit.
        if (contact.grounded && std::abs(along) > kAntiLockSpeed)
            brake = std::min(brake, runtime.LockLimit(contact.load));
        brake += Math::Clamp01(controls.parkingBrake) * settings.parkingBrakeTorque;
        if (driven) brake += drive.brakeTorque;
        // Must come before Drive and SetRoadLimit: it sets the step time and inertia that Drive
        // uses and clears the road limit.
        runtime.BeginStep(brake, driven ? drive.inertia : 0.0f, dt);
        // In a set without a drivetrain each wheel receives the extra torque; with one, undriven
        // wheels get none.
        runtime.Drive(driven ? drive.torque : (drivetrain ? 0.0f : controls.extraDriveTorque));

        wheel->slipRatio = 0.0f;
        wheel->slipAngle = 0.0f;
        // Saved with the anti-roll share included; the next substep's springs derive the carried
        // mass from it.
        wheel->load = contact.load;
        if (!contact.grounded) {
            contact.anchored = false;
            continue;
        }
        const Tyre& tyre = runtime.GetTyre();
        float ratio = tyre.SlipRatio(along, runtime.TreadSpeed());
        float angle = tyre.SlipAngle(along, across);
        wheel->slipRatio = ratio;
        wheel->slipAngle = angle * Math::kRad2Deg;
        Tyre::Force grip = tyre.Grip(contact.load, ratio, angle);
        // The tyre only sets the ceiling here. SolveRoad decides how much of it is needed to match
        // tread and road.
        runtime.SetRoadLimit(grip.longitudinal * dt);
        contact.lateralForce = grip.lateral;

        // More than a touch of throttle on a driven wheel cancels its hold, so the truck can pull
        // away against a brake.
        bool braked = brake > 0.0f && !(driven && controls.throttle > 0.05f);
        float slide = glm::length(Tangential(velocity, contact.normal));
        if (!braked || slide > kReleaseSpeed) contact.anchored = false;
        // Both the body and the tread must be slow, so a wheel spinning on the spot does not take
        // hold.
        if (braked && !contact.anchored && slide < kHoldSpeed && std::abs(runtime.TreadSpeed()) < kHoldSpeed) {
            contact.anchored = true;
            contact.anchor = contact.point;
        }
        if (braked) {
            anyBraked = true;
            // A single braked wheel on the ground without a hold makes the whole vehicle count as
            // not held. Wheels in the air have left the loop by now and have no say.
            held = held && contact.anchored;
        }
    }
    held = held && anyBraked;
}

void WheelSet::LateralGrip(Rigidbody& chassis, float dt)
{
    // Lateral grip: the tyre's force, never more than stops the contact sliding sideways.
    for (size_t i = 0; i < wheels.size(); ++i) {
        Contact& contact = contacts[i];
        // Anchored wheels get their sideways force in Solve, and adding it here would count it
        // twice.
        if (!contact.grounded || contact.anchored || !wheels[i]) continue;
        glm::vec3 velocity = chassis.GetPointVelocity(contact.point);
        if (contact.ground) velocity -= contact.ground->GetPointVelocity(contact.point);
        float across = glm::dot(velocity, contact.side);
        float stop = -across / InverseMass(contact.point, contact.side);
        float impulse = contact.lateralForce * dt;
        // A slide of 0.1 m/s with 3000 kg at the contact needs 300 N·s to stop. If the tyre offers
        // 400, the surplus would throw the contact back the other way, so 300 is used.
        if (std::abs(impulse) > std::abs(stop)) impulse = stop;
        chassis.AddForceAtPosition(contact.side * impulse, contact.point, ForceMode::Impulse);
        if (contact.ground)
            contact.ground->AddForceAtPosition(-contact.side * impulse, contact.point, ForceMode::Impulse);
    }
}

void WheelSet::Solve(Rigidbody& chassis, float dt)
{
    // Passes: brakes, road, held wheels, clutch.
    holdTotals.assign(wheels.size(), glm::vec2(0.0f));
    drivenInertia.assign(drivenIndex.size(), 0.0f);
    for (size_t d = 0; d < drivenIndex.size(); ++d)
        if (WheelCollider* wheel = wheels[drivenIndex[d]].get()) drivenInertia[d] = wheel->Runtime().StepInertia();
    // Each impulse disturbs the other wheels' contacts, so the passes repeat until the corrections
    // largely agree.
    for (int pass = 0; pass < kPasses; ++pass) {
        for (size_t i = 0; i < wheels.size(); ++i) {
            WheelCollider* wheel = wheels[i].get();
            if (!wheel) continue;
            Contact& contact = contacts[i];
            Wheel& runtime = wheel->Runtime();
            runtime.SolveBrake();
            if (!contact.grounded) continue;
            // Read again for every wheel and pass, because the impulses just applied have changed
            // it.
            glm::vec3 velocity = chassis.GetPointVelocity(contact.point);
            if (contact.ground) velocity -= contact.ground->GetPointVelocity(contact.point);
            if (contact.anchored) {
                // Static friction at the contact, pulling it back to where it took hold.
                runtime.SetAngularVelocity(0.0f);
                glm::vec3 drift = Tangential(contact.point - contact.anchor, contact.normal);
                // The speed change that cancels the present motion and closes a fifth of the
                // drift: 0.01 m of drift at 0.01 s asks for 0.2 m/s back towards the anchor.
                glm::vec3 wanted = -kAnchorStiffness * drift / dt - velocity;
                glm::vec2 change { glm::dot(wanted, contact.forward) / InverseMass(contact.point, contact.forward),
                    glm::dot(wanted, contact.side) / InverseMass(contact.point, contact.side) };
                glm::vec2 total = holdTotals[i] + change;
                float limit = runtime.Settings().tyre.longitudinalFriction * contact.load * dt;
                // The limit is a circle in the contact plane and is tested on the total over all
                // passes, so repeated passes cannot exceed the friction. Scaling keeps the
                // direction of the push.
                if (glm::length(total) > limit) {
                    total *= limit / glm::length(total);
                    contact.anchored = false; // it slides: the tyre takes over from the next substep
                }
                // Only the difference from what earlier passes applied goes to the body.
                glm::vec2 impulse = total - holdTotals[i];
                holdTotals[i] = total;
                glm::vec3 push = contact.forward * impulse.x + contact.side * impulse.y;
                chassis.AddForceAtPosition(push, contact.point, ForceMode::Impulse);
                if (contact.ground) contact.ground->AddForceAtPosition(-push, contact.point, ForceMode::Impulse);
                continue;
            }
            float along = glm::dot(velocity, contact.forward);
            float impulse = runtime.SolveRoad(along, InverseMass(contact.point, contact.forward));
            chassis.AddForceAtPosition(contact.forward * impulse, contact.point, ForceMode::Impulse);
            if (contact.ground)
                contact.ground->AddForceAtPosition(-contact.forward * impulse, contact.point, ForceMode::Impulse);
        }
        if (drivetrain && !drivenIndex.empty()) {
            for (size_t d = 0; d < drivenIndex.size(); ++d)
                if (WheelCollider* wheel = wheels[drivenIndex[d]].get())
                    drivenOmega[d] = wheel->Runtime().AngularVelocity();
            // The coupling works on copies of the driven speeds, listed in the order of
            // drivenIndex. They are collected before and written back after, so the next pass's
            // brakes and road see its effect.
            drivetrain->SolveCoupling(drivenOmega, drivenInertia);
            for (size_t d = 0; d < drivenIndex.size(); ++d)
                if (WheelCollider* wheel = wheels[drivenIndex[d]].get())
                    wheel->Runtime().SetAngularVelocity(drivenOmega[d]);
        }
    }
    if (drivetrain) {
        for (size_t d = 0; d < drivenIndex.size(); ++d)
            if (WheelCollider* wheel = wheels[drivenIndex[d]].get())
                drivenOmega[d] = wheel->Runtime().AngularVelocity();
        // The drivetrain closes its step with the speeds left after the last pass.
        drivetrain->End(drivenOmega);
    }
}

void WheelSet::Resist(Rigidbody& chassis, float dt)
{
    // Rolling resistance and air drag.
    maxDrivenSlip = 0.0f;
    for (size_t i = 0; i < wheels.size(); ++i) {
        Contact& contact = contacts[i];
        WheelCollider* wheel = wheels[i].get();
        if (!wheel) continue;
        wheel->isGrounded = contact.grounded;
        wheel->contactPoint = contact.point;
        // A held wheel does not roll, and drag would only work against its anchor.
        if (!contact.grounded || contact.anchored) continue;
        if (wheel->Runtime().Settings().driven) maxDrivenSlip = std::max(maxDrivenSlip, std::abs(wheel->slipRatio));
        glm::vec3 velocity = chassis.GetPointVelocity(contact.point);
        float along = glm::dot(velocity, contact.forward);
        float rolling = wheel->Runtime().GetTyre().RollingResistance(contact.load, along) * dt;
        float stop = -along / InverseMass(contact.point, contact.forward);
        // Limits the drag to what brings the contact to rest, so it cannot push the vehicle
        // backwards.
        if (std::abs(rolling) > std::abs(stop)) rolling = stop;
        chassis.AddForceAtPosition(contact.forward * rolling, contact.point, ForceMode::Impulse);
    }
    glm::vec3 velocity = chassis.velocity();
    // Multiplying the speed by the velocity vector gives drag that grows with the square of the
    // speed and points against the motion: 1.5 m² at 25 m/s makes 562.5 N.
    if (controls.dragArea > 0.0f)
        chassis.AddForce(-0.5f * kAirDensity * controls.dragArea * glm::length(velocity) * velocity, ForceMode::Force);
    // Signed along the body's own heading, so reversing gives a negative value.
    forwardSpeed = glm::dot(chassis.velocity(), chassis.rotation() * glm::vec3(0.0f, 0.0f, 1.0f));
}

} // namespace engine
