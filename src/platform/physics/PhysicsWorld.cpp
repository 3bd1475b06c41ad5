#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionFilter.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/NativeBody.h"
#include "platform/physics/NativeCollider.h"
#include "platform/physics/NativeJoint.h"
#include "platform/physics/OverlapTester.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsAction.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/ShapeFactory.h"
#include "platform/scene/GameObject.h"

namespace engine {

namespace {

// A body's children may wobble by rounding as the body moves; only a real move rebuilds it.
// Far from the origin a float placement rounds to more than the near tolerance (half a
// millimetre at 6 km), so there the tolerance grows with the distance: four times the rounding.
constexpr float kChildMoveTolerance = 1e-4f;
constexpr float kChildMoveRelative = 1e-6f;
constexpr float kChildTurnTolerance = 1e-6f;
constexpr float kLongestRay = 100000.0f;
constexpr float kBoxPrediction = 0.5f;

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return (a->getFriction() + b->getFriction()) * 0.5f;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

uint64_t ChainKey(const Transform& transform)
{
    uint64_t key = 1469598103934665603ull;
    for (const Transform* link = &transform; link; link = link->parent())
        key = (key ^ reinterpret_cast<uintptr_t>(link)) * 1099511628211ull;
    return key;
}

/// Whether two placements of a child in its body's frame are the same but for the rounding of a
/// body `away` metres from the origin.
bool SamePose(const btTransform& a, const btTransform& b, float away)
{
    float tolerance = std::max(kChildMoveTolerance, kChildMoveRelative * away);
    if ((a.getOrigin() - b.getOrigin()).length2() > tolerance * tolerance) return false;
    return std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) <= kChildTurnTolerance;
}

/// Adds `item` to `list`, noting its slot.
template <class T> T* AddOwned(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item)
{
    item->slot = list.size();
    list.push_back(std::move(item));
    return list.back().get();
}

/// Removes `item` from `list` by moving the last one into its slot.
template <class T> void EraseOwned(std::vector<std::unique_ptr<T>>& list, const T* item)
{
    size_t slot = item->slot;
    assert(slot < list.size() && list[slot].get() == item);
    if (slot + 1 != list.size()) {
        list[slot] = std::move(list.back());
        list[slot]->slot = slot;
    }
    list.pop_back();
}

/// Wakes the dynamic bodies whose boxes meet a box: what rests on a static collider that moves
/// or goes must not stay asleep in mid-air.
class WakeCallback final : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override
    {
        if (NativeBody* body = NativeBody::OfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            if (body->IsDynamic()) body->body->activate(true);
        return true;
    }
};

} // namespace

class PhysicsWorld::Hooks final : public DynamicsWorld::Hooks {
public:
    explicit Hooks(PhysicsWorld& world)
        : world(world)
    {
    }
    void BeforeSubstep(float seconds, int index, int count) override { world.BeforeSubstep(seconds, index, count); }
    void BeforeSolve() override { world.BeforeSolve(); }

private:
    PhysicsWorld& world;
};

PhysicsWorld& PhysicsWorld::Instance() { return Context::Current().Get<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld()
    : hooks(std::make_unique<Hooks>(*this))
    , filter(std::make_unique<CollisionFilter>(matrix))
    , shapeBuilder(std::make_unique<ShapeBuilder>())
{
    // Pairs average their friction instead of multiplying it: two surfaces of 0.6 grip at 0.6.
    gCalculateCombinedFrictionCallback = &AverageFriction;
    CreateBulletWorld();
}

void PhysicsWorld::CreateBulletWorld()
{
    tester.reset();
    dynamics.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<FilteringDispatcher>(configuration.get(), *filter);
    auto tree = std::make_unique<btDbvtBroadphase>();
    // A moving box is given room ahead of it in the tree (half its size along its motion), so
    // that a car or its 34 m sensor looks for new neighbours every few steps, not every substep.
    tree->setVelocityPrediction(kBoxPrediction);
    broadphase = std::move(tree);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    dynamics = std::make_unique<DynamicsWorld>(
        dispatcher.get(), broadphase.get(), solver.get(), configuration.get(), *hooks);
    // Static geometry is only re-boxed when it moves, which the sync does itself.
    dynamics->setForceUpdateAllAabbs(false);
    btContactSolverInfo& solving = dynamics->getSolverInfo();
    solving.m_numIterations = settings.solverIterations;
    // Each island is solved on its own and stops iterating once its impulses no longer change
    // (the squared changes of one pass, in N·s, sum to under 1e-6): a crate at rest is done in
    // a few passes while the rig gets them all. Coarser thresholds leave light sprung parts
    // (a cab of 50 kg) short of their rest.
    solving.m_minimumSolverBatchSize = 1;
    solving.m_leastSquaresResidualThreshold = 1e-6f;
    // Penetration is always undone by position, never by velocity: a landing body must not
    // bounce off (and touch down a second time) because it sank a centimetre in.
    solving.m_splitImpulse = true;
    solving.m_splitImpulsePenetrationThreshold = 0.0f;
    appliedGravity = gravity;
    dynamics->setGravity(BulletMath::ToBt(appliedGravity));
    tester = std::make_unique<OverlapTester>(*dynamics);
}

void PhysicsWorld::RenewIfEmpty()
{
    // Bullet's pair cache and trees keep the order of their history; an empty world starts
    // afresh, so the same scene gives the same motion however many came before it.
    if (bodies.empty() && colliders.empty() && joints.empty()) CreateBulletWorld();
}

PhysicsWorld::~PhysicsWorld()
{
    for (auto& joint : joints) {
        DropConstraint(*joint);
        joint->component.native = nullptr;
    }
    for (auto& collider : colliders) {
        Detach(*collider);
        collider->component.native = nullptr;
    }
    for (auto& body : bodies) {
        RemoveFromWorld(*body);
        body->component.native = nullptr;
    }
    joints.clear();
    colliders.clear();
    bodies.clear();
    tester.reset();
    dynamics.reset();
}

void PhysicsWorld::SetSettings(const PhysicsSettings& newSettings)
{
    settings = newSettings;
    settings.maxSubstep = std::max(settings.maxSubstep, 1e-5f);
    settings.maxSubsteps = std::max(settings.maxSubsteps, 1);
    settings.solverIterations = std::max(settings.solverIterations, 1);
    for (auto& body : bodies)
        body->body->setSleepingThresholds(settings.sleepLinearSpeed, settings.sleepAngularSpeed);
}

bool PhysicsWorld::InSubstep() const { return dynamics && dynamics->InSubstep(); }

void PhysicsWorld::AddAction(PhysicsAction& action)
{
    if (std::find(actions.begin(), actions.end(), &action) == actions.end()) actions.push_back(&action);
}

void PhysicsWorld::RemoveAction(PhysicsAction& action) { std::erase(actions, &action); }

Rigidbody* PhysicsWorld::FindOwnerBody(const Collider& collider)
{
    for (const GameObject* object = &collider.gameObject(); object; object = object->Parent())
        if (Rigidbody* body = object->Get<Rigidbody>(); body && body->native) return body;
    return nullptr;
}

// Registration

void PhysicsWorld::AddBody(Rigidbody& component)
{
    if (component.native) return;
    assert(!InSubstep() && "Bodies cannot be added inside a physics substep; do it from a component step.");
    RenewIfEmpty();
    component.native = AddOwned(bodies, std::make_unique<NativeBody>(component));
    // Colliders below may now belong to this body.
    for (Collider* below : component.gameObject().GetAllInChildren<Collider>(true))
        if (below->native) below->native->chainKey = 0;
    bodiesOrderDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& component)
{
    NativeBody* body = component.native;
    if (!body) return;
    assert(!InSubstep() && "Bodies cannot be removed inside a physics substep; do it from a component step.");
    for (auto& joint : joints)
        if (joint->own == body || joint->connected == body) DropConstraint(*joint);
    // Its colliders become static, or join a body further up, at the next sync.
    for (NativeCollider* member : std::vector<NativeCollider*>(body->members)) {
        Detach(*member);
        member->chainKey = 0;
    }
    if (body->built) {
        component.linearVelocity = BulletMath::ToGlm(body->body->getLinearVelocity());
        component.turnVelocity = BulletMath::ToGlm(body->body->getAngularVelocity());
    }
    RemoveFromWorld(*body);
    component.native = nullptr;
    EraseOwned(bodies, body);
    bodiesOrderDirty = true;
}

void PhysicsWorld::AddCollider(Collider& component)
{
    if (component.native) return;
    assert(!InSubstep() && "Colliders cannot be added inside a physics substep; do it from a component step.");
    RenewIfEmpty();
    component.native = AddOwned(colliders, std::make_unique<NativeCollider>(component));
    // The shape is made now, while the scene loads (a mesh's tree on a worker), not on the
    // first physics step.
    component.native->BuildShape(shapeBuilder.get());
    shapesPending = shapesPending || component.native->ShapePending();
}

void PhysicsWorld::RemoveCollider(Collider& component)
{
    NativeCollider* collider = component.native;
    if (!collider) return;
    assert(!InSubstep() && "Colliders cannot be removed inside a physics substep; do it from a component step.");
    auto ended = triggers.Forget(collider->id);
    contacts.Forget(collider->id);
    Detach(*collider);
    component.native = nullptr;
    EraseOwned(colliders, collider);
    // Switched off or destroyed inside a volume: that is leaving it.
    if (!reports.Unloading(component.gameObject().GetScene())) DeliverExits(ended);
}

void PhysicsWorld::AddJoint(ConfigurableJoint& component)
{
    if (component.native) return;
    RenewIfEmpty();
    component.native = AddOwned(joints, std::make_unique<NativeJoint>(component));
}

void PhysicsWorld::RemoveJoint(ConfigurableJoint& component)
{
    NativeJoint* joint = component.native;
    if (!joint) return;
    DropConstraint(*joint);
    component.native = nullptr;
    EraseOwned(joints, joint);
}

// World membership

void PhysicsWorld::AddToWorld(NativeBody& body)
{
    if (body.inWorld) return;
    dynamics->addRigidBody(body.body.get());
    body.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(NativeBody& body)
{
    if (!body.inWorld) return;
    dynamics->removeRigidBody(body.body.get());
    body.inWorld = false;
}

void PhysicsWorld::ForgetPairs(NativeBody& body)
{
    if (body.inWorld && body.body->getBroadphaseHandle())
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(body.body->getBroadphaseHandle(), dispatcher.get());
}

void PhysicsWorld::WakeAround(const btCollisionObject& object)
{
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    WakeCallback wake;
    broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, wake);
}

void PhysicsWorld::DropConstraint(NativeJoint& joint)
{
    if (joint.constraint && joint.inWorld) dynamics->removeConstraint(joint.constraint.get());
    joint.inWorld = false;
    joint.constraint.reset();
    joint.own = nullptr;
    joint.connected = nullptr;
}

void PhysicsWorld::Attach(NativeCollider& collider, NativeBody* body)
{
    collider.body = body;
    // A member even without a shape, so that the body's removal lets go of it.
    if (body) body->members.push_back(&collider);
    if (!collider.shape) return;
    collider.attached = true;
    if (body) {
        if (collider.builtDesc.kind == ShapeDesc::Kind::Mesh) {
            if (!collider.warnedUnderBody) {
                Log::Warn(
                    "physics: MeshCollider on '{}' is under the body of '{}'; meshes are static, so it is left out",
                    collider.component.gameObject().Path(), body->component.gameObject().Path());
                collider.warnedUnderBody = true;
            }
            return;
        }
        if (collider.trigger) {
            collider.local = body->SceneFrame().inverse() * collider.ScenePose();
            collider.MakeObject(true);
            collider.object->setWorldTransform(collider.ScenePose());
            dynamics->addCollisionObject(collider.object.get());
            collider.inWorld = true;
        } else {
            body->dirty = true;
        }
        return;
    }
    collider.MakeObject(false);
    collider.object->setWorldTransform(collider.ScenePose());
    dynamics->addCollisionObject(collider.object.get());
    collider.inWorld = true;
}

void PhysicsWorld::Detach(NativeCollider& collider)
{
    if (collider.object) {
        if (collider.inWorld) {
            if (!collider.body && !collider.trigger) WakeAround(*collider.object);
            dynamics->removeCollisionObject(collider.object.get());
        }
        collider.DropObject();
    }
    collider.inWorld = false;
    collider.attached = false;
    NativeBody* body = collider.body;
    if (!body) return;
    std::erase(body->members, &collider);
    if (body->compound && collider.shape) {
        bool wasChild = false;
        for (int i = 0; i < body->compound->getNumChildShapes(); ++i)
            wasChild = wasChild || body->compound->getChildShape(i) == collider.shape.get();
        if (wasChild) {
            // The compound must not keep a shape that is about to go; its contacts name children
            // by index, so they go too.
            body->compound->removeChildShape(collider.shape.get());
            ForgetPairs(*body);
        }
    }
    body->dirty = true;
    collider.body = nullptr;
}

// Sync: the scene into the world

void PhysicsWorld::SyncTransforms()
{
    if (InSubstep()) return;
    Sync();
}

void PhysicsWorld::Sync()
{
    if (gravity != appliedGravity) {
        appliedGravity = gravity;
        dynamics->setGravity(BulletMath::ToBt(appliedGravity));
    }
    SyncColliders();
    SyncBodies();
    PlaceBodyTriggers();
    SyncJoints();
}

void PhysicsWorld::SyncColliders()
{
    for (auto& owned : colliders) {
        NativeCollider& collider = *owned;
        Collider& component = collider.component;
        collider.FinishShape();
        collider.layer = component.gameObject().Layer();

        NativeBody* owner = collider.body;
        // Most colliders of a map never move: their transforms' change counts say so without
        // walking their parents or reading their matrices.
        const Transform& transform = component.transform();
        bool looked = transform.ChangeCount() == collider.seenChanges && collider.chainKey != 0;
        if (!looked) {
            uint64_t chain = ChainKey(transform);
            if (chain != collider.chainKey) {
                Rigidbody* found = FindOwnerBody(component);
                owner = found ? found->native : nullptr;
                collider.chainKey = chain;
            }
        }
        bool moved = false;
        if (!looked) {
            const glm::mat4& world = transform.localToWorld();
            moved = world != collider.lastWorld;
            collider.lastWorld = world;
            collider.seenChanges = transform.ChangeCount();
        }
        bool outdated = !collider.shapeBuilt || collider.ShapeChanged() || (moved && collider.ScaleChanged());
        if (owner != collider.body || outdated || (collider.shape && !collider.attached)) {
            Detach(collider);
            if (outdated) collider.BuildShape();
            Attach(collider, owner);
            continue;
        }
        if (!collider.shape || !moved) continue;
        if (!collider.body) {
            if (!collider.trigger) WakeAround(*collider.object);
            collider.object->setWorldTransform(collider.ScenePose());
            dynamics->updateSingleAabb(collider.object.get());
            if (!collider.trigger) WakeAround(*collider.object);
        } else if (collider.builtDesc.kind != ShapeDesc::Kind::Mesh) {
            btTransform frame = collider.body->SceneFrame();
            btTransform local = frame.inverse() * collider.ScenePose();
            btVector3 origin = frame.getOrigin().absolute();
            if (!SamePose(local, collider.local, origin[origin.maxAxis()])) {
                collider.local = local;
                if (!collider.trigger) collider.body->dirty = true;
            }
        }
    }
}

void PhysicsWorld::SyncBodies()
{
    btVector3 gravity = BulletMath::ToBt(appliedGravity);
    for (auto& owned : bodies) {
        NativeBody& body = *owned;
        Rigidbody& component = body.component;
        if (body.dirty) {
            RemoveFromWorld(body);
            body.Rebuild(settings, gravity);
            AddToWorld(body);
            bodiesOrderDirty = true;
            if (component.sleepRequested) body.body->setActivationState(ISLAND_SLEEPING);
        } else if (body.SceneMoved()) {
            body.Teleport(body.SceneFrame());
            body.NoteSceneFrame();
            dynamics->updateSingleAabb(body.body.get());
        }
        component.sleepRequested = false;

        bool hasTarget = body.targetPosition || body.targetRotation;
        if (hasTarget) {
            btTransform now = body.Frame();
            btTransform target = now;
            if (body.targetPosition) target.setOrigin(BulletMath::ToBt(*body.targetPosition));
            if (body.targetRotation) target.setRotation(BulletMath::ToBt(glm::normalize(*body.targetRotation)));
            body.targetPosition.reset();
            body.targetRotation.reset();
            if (component.isKinematic()) {
                body.moveFrom = now * body.offset;
                body.moveTo = target * body.offset;
                body.moving = true;
                body.body->activate(true);
            } else {
                body.Teleport(target);
                dynamics->updateSingleAabb(body.body.get());
            }
        }
        if (component.isKinematic() && !body.moving) {
            // A kinematic body only has a velocity while it is being moved.
            body.body->setLinearVelocity(btVector3(0, 0, 0));
            body.body->setAngularVelocity(btVector3(0, 0, 0));
        }

        uint32_t layers = 0;
        if (body.compound && body.body->getCollisionShape() == body.compound.get())
            for (int i = 0; i < body.compound->getNumChildShapes(); ++i)
                if (auto* child = static_cast<NativeCollider*>(body.compound->getChildShape(i)->getUserPointer()))
                    layers |= child->LayerBit();
        body.layerBits = layers;
        body.wasActive = body.body->isActive();
    }
}

void PhysicsWorld::PlaceBodyTriggers()
{
    for (auto& owned : colliders) {
        NativeCollider& collider = *owned;
        if (!collider.body || !collider.object || !collider.body->built) continue;
        collider.object->setWorldTransform(collider.body->Frame() * collider.local);
        dynamics->updateSingleAabb(collider.object.get());
    }
}

void PhysicsWorld::SyncJoints()
{
    for (auto& owned : joints) {
        NativeJoint& joint = *owned;
        ConfigurableJoint& component = joint.component;
        Rigidbody* ownComponent = component.gameObject().Get<Rigidbody>();
        NativeBody* own = ownComponent ? ownComponent->native : nullptr;
        if (!ownComponent && !joint.warnedNoBody) {
            Log::Warn("physics: ConfigurableJoint on '{}' has no Rigidbody on its object; it holds nothing",
                component.gameObject().Path());
            joint.warnedNoBody = true;
        }
        Rigidbody* connectedComponent = component.connected.get();
        // A connected body that was set and is gone leaves the joint holding nothing; an unset
        // one holds to the world.
        bool toWorld = !component.connected.Id();
        NativeBody* connected = connectedComponent ? connectedComponent->native : nullptr;
        bool ready = own && own->inWorld && component.framesReady && (toWorld || (connected && connected->inWorld))
            && own != connected;
        if (!ready) {
            DropConstraint(joint);
            continue;
        }
        if (joint.constraint
            && (joint.own != own || joint.connected != connected
                || joint.collisionBetween != component.enableCollision))
            DropConstraint(joint);
        if (!joint.constraint) {
            joint.Create(*own, connected);
            dynamics->addConstraint(joint.constraint.get(), !component.enableCollision);
            joint.collisionBetween = component.enableCollision;
            // Bodies put to sleep as they are coupled stay asleep; an awake one wakes the other.
            joint.inWorld = true;
        } else if (joint.FramesOutdated()) {
            joint.UpdateFrames();
        }
        joint.ApplySettings();
    }
}

void PhysicsWorld::FinishShapes()
{
    if (!shapesPending || InSubstep()) return;
    for (auto& collider : colliders)
        collider->FinishShape();
    shapesPending = false;
    // The shapes go into the world now, at the end of the frame that waited for them, rather
    // than all at once in the first physics step (which took ten of its frames' time for it).
    Sync();
    // Bullet's tree holds new boxes in its set of moving ones until its second pair search
    // after they came, then moves them all to its set of resting ones at once: two searches
    // now, in the frame that loaded them, keep that move out of the first frame of play.
    for (int search = 0; search < 2; ++search)
        broadphase->calculateOverlappingPairs(dispatcher.get());
}

// The step

void PhysicsWorld::Step(float seconds)
{
    if (!(seconds > 0.0f) || !std::isfinite(seconds) || stepping) return;
    stepping = true;
    Sync();
    int substeps = static_cast<int>(std::ceil(seconds / settings.maxSubstep - 1e-4f));
    substeps = std::clamp(substeps, 1, settings.maxSubsteps);
    dynamics->getSolverInfo().m_numIterations = settings.solverIterations;
    contacts.BeginStep();
    dynamics->StepFixed(seconds, substeps);
    for (auto& body : bodies) {
        body->stepForce.setZero();
        body->stepTorque.setZero();
    }
    WriteBack();
    PlaceBodyTriggers();
    dynamics->updateAabbs();
    dynamics->computeOverlappingPairs();
    TriggerTracker::Changes changes = triggers.Update(*dynamics, matrix, *tester);
    std::vector<ContactTracker::Begin> begins = contacts.EndStep();
    lastSubsteps = substeps;
    stepping = false;
    Deliver(changes, begins);
}

void PhysicsWorld::BeforeSubstep(float seconds, int index, int count)
{
    substepSeconds = seconds;
    float fraction = static_cast<float>(index + 1) / static_cast<float>(count);
    for (auto& owned : bodies) {
        NativeBody& body = *owned;
        if (!body.moving) continue;
        btTransform pose;
        pose.setOrigin(body.moveFrom.getOrigin().lerp(body.moveTo.getOrigin(), fraction));
        pose.setRotation(body.moveFrom.getRotation().slerp(body.moveTo.getRotation(), fraction));
        float total = seconds * static_cast<float>(count);
        btVector3 linear;
        btVector3 angular;
        btTransformUtil::calculateVelocity(body.moveFrom, body.moveTo, total, linear, angular);
        body.body->setInterpolationWorldTransform(body.body->getWorldTransform());
        body.body->setWorldTransform(pose);
        body.body->setLinearVelocity(linear);
        body.body->setAngularVelocity(angular);
    }
    // Forces of the fixed step act in every substep; the world's own gravity goes with them.
    dynamics->clearForces();
    dynamics->applyGravity();
    for (auto& owned : bodies) {
        NativeBody& body = *owned;
        if (body.stepForce.isZero() && body.stepTorque.isZero()) continue;
        if (!body.inWorld || !body.IsDynamic()) continue;
        body.body->applyCentralForce(body.stepForce);
        body.body->applyTorque(body.stepTorque);
    }
    for (PhysicsAction* action : std::vector<PhysicsAction*>(actions))
        action->OnPhysicsSubstep(seconds);
}

void PhysicsWorld::BeforeSolve() { contacts.Scan(*dispatcher, matrix); }

void PhysicsWorld::WriteBack()
{
    if (bodiesOrderDirty) {
        // Parents first: a child body's transform is relative to its parent's.
        std::stable_sort(
            bodies.begin(), bodies.end(), [](const auto& a, const auto& b) { return a->depth < b->depth; });
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->slot = i;
        bodiesOrderDirty = false;
    }
    for (auto& owned : bodies) {
        NativeBody& body = *owned;
        if (!body.inWorld) continue;
        Rigidbody& component = body.component;
        if (component.isKinematic()) {
            if (body.moving) {
                btTransform frame = body.moveTo * body.offset.inverse();
                body.body->setWorldTransform(body.moveTo);
                component.transform().SetPositionAndRotation(BulletMath::Position(frame), BulletMath::Rotation(frame));
                body.NoteSceneFrame();
                body.moving = false;
            }
        } else if (body.wasActive || body.body->isActive()) {
            btTransform frame = body.Frame();
            component.transform().SetPositionAndRotation(BulletMath::Position(frame), BulletMath::Rotation(frame));
            body.NoteSceneFrame();
        }
        component.linearVelocity = BulletMath::ToGlm(body.body->getLinearVelocity());
        component.turnVelocity = BulletMath::ToGlm(body.body->getAngularVelocity());
    }
}

// Reports

void PhysicsWorld::Deliver(const TriggerTracker::Changes& changes, const std::vector<ContactTracker::Begin>& begins)
{
    using Report = ReportDispatcher::TriggerReport;
    for (const auto& overlap : changes.exits)
        if (Collider* trigger = ReportDispatcher::Live(overlap.trigger), *other = ReportDispatcher::Live(overlap.other);
            trigger && other)
            reports.Trigger(Report::Exit, *trigger, *other);
    // A report may have ended an overlap that is still waiting for its own report.
    for (const auto& overlap : changes.enters)
        if (Collider* trigger = ReportDispatcher::Live(overlap.trigger), *other = ReportDispatcher::Live(overlap.other);
            trigger && other && triggers.IsCurrent(overlap.pair)) {
            triggers.Announce(overlap.pair);
            reports.Trigger(Report::Enter, *trigger, *other);
        }
    for (const auto& overlap : changes.stays)
        if (Collider* trigger = ReportDispatcher::Live(overlap.trigger), *other = ReportDispatcher::Live(overlap.other);
            trigger && other && triggers.IsAnnounced(overlap.pair))
            reports.Trigger(Report::Stay, *trigger, *other);
    for (const auto& begin : begins)
        reports.ContactBegin(begin);
}

void PhysicsWorld::DeliverExits(const std::vector<TriggerTracker::Overlap>& ended)
{
    for (const auto& overlap : ended) {
        Collider* trigger = ReportDispatcher::Live(overlap.trigger);
        Collider* other = ReportDispatcher::Live(overlap.other);
        if (overlap.announced && trigger && other)
            reports.Trigger(ReportDispatcher::TriggerReport::Exit, *trigger, *other);
    }
}

// Queries

namespace {

/// Whether a ray or a sweep looks at what `proxy` holds: a body with a layer in `mask`, or a
/// lone collider on one (a trigger only when the query asks for triggers).
bool QueryMeets(const btBroadphaseProxy* proxy, uint32_t mask, TriggerQuery triggers)
{
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (const NativeBody* body = NativeBody::OfObject(object)) return (body->layerBits & mask) != 0;
    if (const NativeCollider* collider = NativeCollider::OfObject(object)) {
        if (collider->trigger && triggers == TriggerQuery::Ignore) return false;
        return (collider->LayerBit() & mask) != 0;
    }
    return false;
}

/// The collider a ray or a sweep hit: the child of a body's compound shape, or the lone collider.
NativeCollider* HitCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* shape)
{
    const int child = shape ? shape->m_triangleIndex : -1;
    return NativeBody::OfObject(object) ? NativeCollider::At(object, child) : NativeCollider::OfObject(object);
}

class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(uint32_t mask, TriggerQuery triggers, const IgnoredBodies& ignored)
        : mask(mask)
        , triggers(triggers)
        , ignored(ignored)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (ignored[0] || ignored[1]) {
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (const NativeBody* body = NativeBody::OfObject(object))
                if (&body->component == ignored[0] || &body->component == ignored[1]) return false;
        }
        return QueryMeets(proxy, mask, triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject* object = result.m_collisionObject;
        NativeCollider* collider = HitCollider(object, result.m_localShapeInfo);
        // Children of one body may sit on layers the mask leaves out.
        if (!collider || (collider->LayerBit() & mask) == 0) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = object;
        hit = collider;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    uint32_t mask;
    TriggerQuery triggers;
    IgnoredBodies ignored;
    NativeCollider* hit = nullptr;
    btVector3 normal { 0, 0, 0 };
};

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(uint32_t mask, TriggerQuery triggers)
        : mask(mask)
        , triggers(triggers)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryMeets(proxy, mask, triggers); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject* object = result.m_hitCollisionObject;
        NativeCollider* collider = HitCollider(object, result.m_localShapeInfo);
        // Children of one body may sit on layers the mask leaves out, or be triggers.
        if (!collider || (collider->LayerBit() & mask) == 0) return m_closestHitFraction;
        if (collider->trigger && triggers == TriggerQuery::Ignore) return m_closestHitFraction;
        if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        hit = collider;
        point = result.m_hitPointLocal;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    uint32_t mask;
    TriggerQuery triggers;
    NativeCollider* hit = nullptr;
    btVector3 point { 0, 0, 0 };
    btVector3 normal { 0, 0, 0 };
};

class BoxCallback final : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*> objects;
};

Rigidbody* BodyOf(const NativeCollider& collider) { return collider.body ? &collider.body->component : nullptr; }

} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
    uint32_t layerMask, TriggerQuery triggers, const IgnoredBodies& ignored)
{
    float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !Finite(origin)) return std::nullopt;
    if (!InSubstep()) Sync();
    float reach = std::min(maxDistance, kLongestRay);
    glm::vec3 unit = direction / length;
    btVector3 from = BulletMath::ToBt(origin);
    btVector3 to = BulletMath::ToBt(origin + unit * reach);
    RayCallback callback(layerMask, triggers, ignored);
    dynamics->rayTest(from, to, callback);
    if (!callback.hit) return std::nullopt;
    RaycastHit hit;
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = glm::normalize(BulletMath::ToGlm(callback.normal));
    hit.collider = &callback.hit->component;
    hit.body = BodyOf(*callback.hit);
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
    float maxDistance, uint32_t layerMask, TriggerQuery triggers)
{
    float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f) || !Finite(origin)) return std::nullopt;
    if (!InSubstep()) Sync();
    float reach = std::min(maxDistance, kLongestRay);
    glm::vec3 unit = direction / length;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), BulletMath::ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), BulletMath::ToBt(origin + unit * reach));
    SweepCallback callback(layerMask, triggers);
    dynamics->convexSweepTest(&sphere, from, to, callback);
    if (!callback.hit) return std::nullopt;
    RaycastHit hit;
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = BulletMath::ToGlm(callback.point);
    glm::vec3 normal = BulletMath::ToGlm(callback.normal);
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : -unit;
    hit.collider = &callback.hit->component;
    hit.body = BodyOf(*callback.hit);
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(
    const glm::vec3& center, float radius, uint32_t layerMask, TriggerQuery triggers)
{
    std::vector<Collider*> found;
    if (!(radius >= 0.0f) || !Finite(center)) return found;
    if (!InSubstep()) Sync();
    btSphereShape sphere(std::max(radius, 1e-6f));
    btTransform pose(btQuaternion::getIdentity(), BulletMath::ToBt(center));
    btVector3 reach(radius, radius, radius);
    BoxCallback candidates;
    broadphase->aabbTest(pose.getOrigin() - reach, pose.getOrigin() + reach, candidates);
    std::unordered_set<const NativeCollider*> seen;
    auto consider = [&](NativeCollider& collider) {
        if (!collider.shape || (collider.LayerBit() & layerMask) == 0) return;
        if (collider.trigger && triggers == TriggerQuery::Ignore) return;
        if (seen.contains(&collider)) return;
        if (!tester->Overlaps(&sphere, pose, collider.shape.get(), collider.WorldPose())) return;
        seen.insert(&collider);
        found.push_back(&collider.component);
    };
    for (const btCollisionObject* object : candidates.objects) {
        if (NativeBody* body = NativeBody::OfObject(object)) {
            if (body->body->getCollisionShape() != body->compound.get()) continue;
            for (int i = 0; i < body->compound->getNumChildShapes(); ++i)
                if (auto* child = static_cast<NativeCollider*>(body->compound->getChildShape(i)->getUserPointer()))
                    consider(*child);
        } else if (NativeCollider* collider = NativeCollider::OfObject(object)) {
            consider(*collider);
        }
    }
    return found;
}

} // namespace engine
