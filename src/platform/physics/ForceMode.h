#pragma once

namespace engine {

/// How Rigidbody::AddForce and its siblings read their vector.
enum class ForceMode {
    Force, ///< newtons (N·m for torques), acting over the fixed step
    Acceleration, ///< m/s² (rad/s²), acting over the fixed step whatever the mass
    Impulse, ///< N·s (N·m·s), at once
    VelocityChange, ///< m/s (rad/s), at once whatever the mass
};

} // namespace engine
