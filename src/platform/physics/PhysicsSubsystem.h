#pragma once

#include <filesystem>

#include "platform/app/AppSubsystem.h"

namespace engine {

/// Steps the physics world at the end of every fixed step, headless runs included. Reads
/// assets/config/physics.json when there is one:
///     {"gravity": [0, -9.81, 0], "maxSubstep": 0.008333, "solverIterations": 24,
///      "ignoreLayerCollisions": [["Upgrade", "Default"], ...]}
class PhysicsSubsystem final : public AppSubsystem {
public:
    bool Start(const AppOptions& options) override;
    void FixedStep() override;
    /// At the end of each frame: the shapes a load set building are waited for, so that the frame
    /// that loaded a scene pays for them and not its first physics step.
    void Render() override;

    /// Applies a physics configuration file. A malformed file or entry is reported in one line
    /// and the rest of the file still counts; false when the file could not be read at all.
    [[nodiscard]] static bool LoadConfig(const std::filesystem::path& file);
};

} // namespace engine
