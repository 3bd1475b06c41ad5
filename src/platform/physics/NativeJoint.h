#pragma once

#include <cstdint>
#include <memory>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "platform/scene/Object.h"

namespace engine {

class ConfigurableJoint;
class NativeBody;

/// The physics world's side of a ConfigurableJoint: a 6-DOF spring constraint between the
/// connected body (or the world) as A and the joint's own body as B.
class NativeJoint {
public:
    /// Z, X, Y: the middle (gimbal-limited) axis is the joint's X, pitch for a fifth wheel.
    static constexpr RotateOrder kRotateOrder = RO_ZXY;

    explicit NativeJoint(ConfigurableJoint& component);
    ~NativeJoint();
    NativeJoint(const NativeJoint&) = delete;
    NativeJoint& operator=(const NativeJoint&) = delete;

    /// Makes the constraint between `own` and `connected` (null: the world) from the
    /// component's frames.
    void Create(NativeBody& own, NativeBody* connected);
    /// Frames again, after a body's centre of mass moved or the component's frames changed.
    void UpdateFrames();
    /// Motions, limits and drives from the component.
    void ApplySettings();
    bool FramesOutdated() const;

    ConfigurableJoint& component;
    ObjectId id;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    NativeBody* own = nullptr;
    NativeBody* connected = nullptr;
    bool inWorld = false;
    bool collisionBetween = false; ///< as the constraint was added
    bool warnedNoBody = false;
    size_t slot = 0; ///< index in the world's list

private:
    uint64_t ownVersion = 0;
    uint64_t connectedVersion = 0;
    uint64_t framesVersion = 0;
};

} // namespace engine
