#pragma once

namespace engine {

/// Freedom of one axis of a ConfigurableJoint (the numbers are those of scene documents).
enum class JointMotion {
    Locked = 0,
    Limited = 1, ///< free between the axis's limits
    Free = 2,
};

} // namespace engine
