#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/ReportDispatcher.h"
#include "platform/physics/TriggerQuery.h"
#include "platform/physics/TriggerTracker.h"

class btCollisionObject;
class btDefaultCollisionConfiguration;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;

namespace engine {

class Collider;
class CollisionFilter;
class ConfigurableJoint;
class DynamicsWorld;
class FilteringDispatcher;
class NativeBody;
class NativeCollider;
class NativeJoint;
class OverlapTester;
class PhysicsAction;
class Rigidbody;
class ShapeBuilder;

/// The one physics world of the program, on Bullet. The physics subsystem steps it once per
/// fixed step; tests step it themselves. A step: the scene's changes go in (moved transforms,
/// new, changed or removed colliders and bodies, joints), the step runs in equal substeps, the
/// dynamic bodies' placements go back into their transforms, then the trigger overlaps and
/// new contacts are reported. Main thread only.
class PhysicsWorld {
public:
    static PhysicsWorld& Instance();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Advances the world by `seconds` (one fixed step). Zero, negative or non-finite steps do
    /// nothing.
    void Step(float seconds);
    /// Takes in the scene's changes now, without stepping (queries do this themselves).
    void SyncTransforms();
    /// Waits for the collision shapes being built on workers (the sync does it anyway) and puts
    /// them into the world.
    void FinishShapes();
    /// Whether a substep is running (actions run inside one).
    bool InSubstep() const;
    /// Seconds of the substep running now (0 outside one).
    float SubstepSeconds() const { return InSubstep() ? substepSeconds : 0.0f; }
    /// Substeps the last step took.
    int LastSubsteps() const { return lastSubsteps; }

    const PhysicsSettings& Settings() const { return settings; }
    /// m/s², applied to every body that uses gravity from the next step on.
    glm::vec3 gravity { 0.0f, -9.81f, 0.0f };
    void SetSettings(const PhysicsSettings& newSettings);
    CollisionMatrix& Matrix() { return matrix; }

    /// `action` runs once per substep until removed; it must be removed before it is destroyed.
    void AddAction(PhysicsAction& action);
    void RemoveAction(PhysicsAction& action);

    size_t BodyCount() const { return bodies.size(); }
    size_t ColliderCount() const { return colliders.size(); }
    size_t JointCount() const { return joints.size(); }

    // The components register themselves while active and enabled.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddJoint(ConfigurableJoint& joint);
    void RemoveJoint(ConfigurableJoint& joint);
    /// The active Rigidbody that `collider` moves with, or null.
    static Rigidbody* FindOwnerBody(const Collider& collider);

    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
        uint32_t layerMask, TriggerQuery triggers, const IgnoredBodies& ignored = {});
    std::vector<Collider*> OverlapSphere(
        const glm::vec3& center, float radius, uint32_t layerMask, TriggerQuery triggers);
    std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
        float maxDistance, uint32_t layerMask, TriggerQuery triggers);

    // Called by the dynamics world inside the step.
    void BeforeSubstep(float seconds, int index, int count);
    void BeforeSolve();

private:
    friend class Context; // one world a run, made by the run's context
    PhysicsWorld();
    void CreateBulletWorld();
    void RenewIfEmpty();

    void Sync();
    void SyncColliders();
    void SyncBodies();
    void SyncJoints();
    void PlaceBodyTriggers();
    void WriteBack();
    void Deliver(const TriggerTracker::Changes& changes, const std::vector<ContactTracker::Begin>& begins);
    void DeliverExits(const std::vector<TriggerTracker::Overlap>& ended);

    void Attach(NativeCollider& collider, NativeBody* body);
    void Detach(NativeCollider& collider);
    void AddToWorld(NativeBody& body);
    void RemoveFromWorld(NativeBody& body);
    void DropConstraint(NativeJoint& joint);
    void WakeAround(const btCollisionObject& object);
    void ForgetPairs(NativeBody& body);

    class Hooks;
    std::unique_ptr<Hooks> hooks;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<CollisionFilter> filter;
    std::unique_ptr<FilteringDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<DynamicsWorld> dynamics;
    std::unique_ptr<OverlapTester> tester;
    std::unique_ptr<ShapeBuilder> shapeBuilder; ///< outlives the colliders, whose shapes it builds

    std::vector<std::unique_ptr<NativeBody>> bodies;
    std::vector<std::unique_ptr<NativeCollider>> colliders;
    std::vector<std::unique_ptr<NativeJoint>> joints;
    std::vector<PhysicsAction*> actions;

    CollisionMatrix matrix;
    PhysicsSettings settings;
    TriggerTracker triggers;
    ContactTracker contacts;
    ReportDispatcher reports;
    glm::vec3 appliedGravity { 0.0f };
    bool bodiesOrderDirty = true;
    bool shapesPending = false; ///< some collider's shape is being built on a worker
    bool stepping = false;
    int lastSubsteps = 0;
    float substepSeconds = 0.0f;
};

} // namespace engine
