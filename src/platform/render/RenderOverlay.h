#pragma once

namespace engine {

/// Something drawn over the 3D picture once the cameras have rendered (the user interface,
/// full-screen ad overlays). The renderer calls every registered overlay in order of `layer`.
class RenderOverlay {
public:
    virtual ~RenderOverlay();
    /// Called with the GL context current and the default framebuffer bound at the window's
    /// drawable size in pixels.
    virtual void DrawOverlay(int width, int height) = 0;

    static void Register(RenderOverlay* overlay, int layer = 0);
    static void Unregister(RenderOverlay* overlay);
    /// For the renderer: draws every overlay.
    static void DrawAll(int width, int height);
};

} // namespace engine
