#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Whether a GL context is current, and the few GL helpers every render resource shares.
/// Headless runs never make a context: resources then keep their CPU-side state and make no
/// GL call at all.
class GraphicsDevice {
public:
    static bool Available();
    /// Changes whenever a context is made or lost; a resource made under another generation
    /// belongs to a context that no longer exists and must not be deleted through GL.
    static uint32_t Generation();
    /// True when a GL object made under `generation` still lives in the current context.
    static bool Owns(uint32_t generation);

    /// For the window: a context was made current, or is about to be destroyed.
    static void ContextCreated();
    static void ContextLost();

    /// Compiles and links a GLSL ES 3.00 program; 0 (and one log line naming `name`) on failure.
    [[nodiscard]] static unsigned CompileProgram(
        std::string_view name, const std::string& vertexSource, const std::string& fragmentSource);
};

} // namespace engine
