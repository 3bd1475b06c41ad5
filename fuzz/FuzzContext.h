#pragma once

#include <memory>

namespace engine {
class Context;
}

namespace fuzzing {

/// A fresh engine for one input: an engine context of its own, current while this lives, and
/// the settings that are still process-wide (layer names, physics, vehicle settings) back at
/// the values the game starts with, so that no input sees what an earlier one left.
class FuzzContext {
public:
    FuzzContext();
    ~FuzzContext();
    FuzzContext(const FuzzContext&) = delete;
    FuzzContext& operator=(const FuzzContext&) = delete;

    /// Quiets the log down to errors; call once, from LLVMFuzzerInitialize.
    static void QuietLog();

private:
    static void ResetProcessSettings();

    std::unique_ptr<engine::Context> context;
};

} // namespace fuzzing
