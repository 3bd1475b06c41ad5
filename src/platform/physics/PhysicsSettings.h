#pragma once

namespace engine {

/// How the world integrates one fixed step.
struct PhysicsSettings {
    /// Longest substep in seconds: a fixed step is cut into the fewest equal substeps no longer
    /// than this. The coupled rig needs 1/120 s or finer to stay stiff at the hitch.
    float maxSubstep = 1.0f / 120.0f;
    int maxSubsteps = 64; ///< upper bound on substeps per fixed step; longer steps get longer substeps
    int solverIterations = 24; ///< constraint solver passes per substep (Bullet's default is 10)
    float sleepLinearSpeed = 0.05f; ///< m/s below which a body may fall asleep
    float sleepAngularSpeed = 0.05f; ///< rad/s below which a body may fall asleep
};

} // namespace engine
