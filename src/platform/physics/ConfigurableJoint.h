#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/JointDrive.h"
#include "platform/physics/JointMotion.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class NativeJoint;
class Rigidbody;

/// Holds the Rigidbody on its object to a connected body (or to the world when there is none)
/// at two anchor points, with each of the six axes locked, limited or free and springs that
/// turn it back to rest. Rest is the two bodies' relative placement when the joint attaches
/// (when it becomes active and at SetConnectedBody), so attaching never snaps anything round.
///
/// The joint's axes are `axis` (X), `secondaryAxis` (Y) and their cross product (Z), in the
/// object's local space. Angles are measured in the order Z, X, Y with X in the middle, so X
/// (pitch, for a fifth wheel with the default axes) is the axis limited to ±90° by the
/// decomposition and Y (yaw) and Z (roll) can turn all the way round.
///
/// Motions, limits and drives may be changed at any time and count from the next step.
/// `anchor`, `axis` and `secondaryAxis` are read when the joint attaches.
class ConfigurableJoint : public Component {
public:
    ~ConfigurableJoint() override;

    glm::vec3 anchor { 0.0f }; ///< on this object, in its local space
    glm::vec3 axis { 1.0f, 0.0f, 0.0f };
    glm::vec3 secondaryAxis { 0.0f, 1.0f, 0.0f };
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;
    float linearLimit = 0.0f; ///< metres either way from rest, for limited linear axes
    float lowAngularXLimit = 0.0f; ///< degrees, -89..89
    float highAngularXLimit = 0.0f; ///< degrees, -89..89
    float angularYLimit = 0.0f; ///< degrees either way, 0..180
    float angularZLimit = 0.0f; ///< degrees either way, 0..180
    JointDrive angularXDrive;
    JointDrive angularYZDrive;
    bool enableCollision = false; ///< whether the two bodies still collide with each other

    void Reflect(Reflector& r) override;

    Rigidbody* connectedBody() const;
    /// Attaches to `body` (null: to the world) with the bodies' placement now as rest.
    void SetConnectedBody(Rigidbody* body);
    /// Where the joint sits on the connected body, in its local space (world space when
    /// connected to the world).
    glm::vec3 connectedAnchor() const { return connectedAnchorValue; }
    /// Moves the connected anchor, keeping the rest orientation; turns the automatic connected
    /// anchor off.
    void SetConnectedAnchor(const glm::vec3& local);
    bool autoConfigureConnectedAnchor() const { return autoConfigure; }
    /// When on, attaching puts the connected anchor where the anchor is at that moment.
    void SetAutoConfigureConnectedAnchor(bool automatic) { autoConfigure = automatic; }

    /// World position of `anchor` and of the connected anchor; the two coincide when the
    /// linear axes are locked and the joint holds.
    glm::vec3 AnchorWorld() const;
    glm::vec3 ConnectedAnchorWorld() const;
    /// Degrees about the joint's X, Y and Z axes away from rest; zero while not attached.
    glm::vec3 CurrentAngles() const;
    /// Whether the joint is holding its bodies now.
    bool IsAttached() const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class NativeJoint;
    friend class PhysicsWorld;

    void ComputeFrames();
    glm::vec3 ConnectedFrameOrigin() const;

    ObjRef<Rigidbody> connected;
    glm::vec3 connectedAnchorValue { 0.0f };
    bool autoConfigure = true;
    // The two joint frames, each in its body's object frame (or the world); set at attach.
    bool framesReady = false;
    glm::vec3 ownFramePosition { 0.0f };
    glm::quat ownFrameRotation { 1.0f, 0.0f, 0.0f, 0.0f };
    glm::vec3 connectedFramePosition { 0.0f };
    glm::quat connectedFrameRotation { 1.0f, 0.0f, 0.0f, 0.0f };
    uint64_t framesVersion = 0;
    NativeJoint* native = nullptr;
};

} // namespace engine
