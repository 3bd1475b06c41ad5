#pragma once

#include "platform/render/RenderOverlay.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFrame.h"

namespace engine {

/// Draws the interface over the 3D picture: lays the canvases out again (the frame's steps
/// may have changed them), builds the draw list and draws it with its own GLSL ES 3.00 shader.
/// Every GL call happens inside DrawOverlay, where the renderer guarantees a context.
class UiRenderer final : public RenderOverlay {
public:
    ~UiRenderer() override;

    void DrawOverlay(int width, int height) override;
    /// Frees the GL objects; call with the context still current.
    void Release();

    const UiDrawList& lastDrawList() const { return drawList; }

private:
    bool EnsureProgram();

    UiFrame frame;
    UiDrawList drawList;
    unsigned program = 0;
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int screenLocation = -1, textureLocation = -1, maskLocation = -1, maskRectLocation = -1, maskedLocation = -1,
        opaqueLocation = -1;
    bool failed = false;
};

} // namespace engine
