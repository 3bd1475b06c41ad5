#pragma once

#include <glm/glm.hpp>

#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiDrawList.h"

namespace engine {

class UiFrame;

/// Turns the graphics of a laid-out frame into a UiDrawList. Graphics add their shapes in their
/// own local units; the builder moves them to screen pixels, applies the clipping and merges
/// neighbours that share texture and clip into one draw call.
class UiMeshBuilder {
public:
    /// Texture coordinates of a picture's bottom-left and top-right corners.
    struct UvFrame {
        glm::vec2 bottomLeft { 0.0f };
        glm::vec2 topRight { 1.0f };
        glm::vec2 At(glm::vec2 fraction) const { return bottomLeft + (topRight - bottomLeft) * fraction; }
    };
    static UvFrame AtlasFrame(const UiAtlas::Region& region);

    explicit UiMeshBuilder(UiDrawList& out);

    /// Rebuilds `out` from a frame. Places what the atlas lacks; if the atlas starts over on the
    /// way the list is built once more, so every coordinate is of the final atlas.
    void Build(const UiFrame& frame);

    /// Starts the shapes of one graphic: its local-to-screen matrix, its clip and colour tint.
    void BeginGraphic(const glm::mat4& localToScreen, int clip);
    /// 0 draws from the atlas.
    void SetTexture(unsigned glTexture, bool opaque = false);
    uint32_t Vertex(glm::vec2 local, glm::vec2 uv, const glm::vec4& color);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    /// An axis-aligned rectangle in local units with its texture frame.
    void Quad(glm::vec2 min, glm::vec2 max, const UvFrame& uv, const glm::vec4& color);

private:
    void AddClips(const UiFrame& frame);
    void Command();

    UiDrawList& out;
    glm::mat4 toScreen { 1.0f };
    int clip = 0;
    unsigned texture = 0;
    bool opaque = false;
    bool open = false;
    std::vector<glm::mat4> screenToMask; ///< per clip: screen pixels to mask fraction
};

} // namespace engine
