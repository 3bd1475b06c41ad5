#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Rect.h"

namespace engine {

/// A frame of the interface ready for the GPU: vertices in screen pixels, triangles, and the
/// draw calls with their texture and clipping. Built on the processor, drawn by UiRenderer.
struct UiDrawList {
    struct Vertex {
        glm::vec2 position; ///< screen pixels, origin bottom left
        glm::vec2 uv;
        glm::u8vec4 color;
        glm::vec2 maskUv; ///< position inside the clipping mask's rectangle, 0..1 inside
    };
    /// Clipping by a Mask: a scissor box and the mask's shape (its sprite's alpha).
    struct Clip {
        Rect scissor; ///< screen pixels; the intersection of every mask above
        glm::vec4 maskUvRect { 0.0f }; ///< the mask sprite's atlas coordinates (min.xy, max.xy)
        bool masked = false;
    };
    struct Command {
        unsigned texture = 0; ///< 0: the interface atlas; otherwise a GL texture (render target)
        bool opaqueTexture = false; ///< ignore the texture's alpha (camera pictures)
        int clip = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Command> commands;
    std::vector<Clip> clips; ///< clips[0] is "no clipping"

    void Clear()
    {
        vertices.clear();
        indices.clear();
        commands.clear();
        clips.clear();
    }
};

} // namespace engine
