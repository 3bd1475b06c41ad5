#pragma once

#include <memory>

namespace engine {
class Context;
}

namespace fuzzing {

/// A fresh engine for one input: an engine context of its own, current while this lives, with
/// the game's layer names, so that no input sees what an earlier one left.
class FuzzContext {
public:
    FuzzContext();
    ~FuzzContext();
    FuzzContext(const FuzzContext&) = delete;
    FuzzContext& operator=(const FuzzContext&) = delete;

    /// Quiets the log down to errors; call once, from LLVMFuzzerInitialize.
    static void QuietLog();

private:
    std::unique_ptr<engine::Context> context;
};

} // namespace fuzzing
