#pragma once

#include <memory>

#include "platform/app/AppSubsystem.h"
#include "platform/render/Screenshot.h"

namespace engine {

class SceneRenderer;
class Window;

/// The window, its GL context and the renderer, driven by the application's frame loop:
/// window events each frame (quit, resize, F11 for full screen; every event also goes to
/// WindowEvents), the frame drawn and shown, and the --screenshot picture of the last frame
/// written at the end. Headless runs make none of it.
class RenderSubsystem final : public AppSubsystem {
public:
    RenderSubsystem();
    ~RenderSubsystem() override;

    bool Start(const AppOptions& options) override;
    void PollEvents() override;
    void Render() override;
    bool Finish(const AppOptions& options) override;
    void Shutdown() override;
    bool WantsQuit() const override { return quit; }

private:
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneRenderer> renderer;
    Screenshot::Image lastPicture;
    bool capture = false;
    int64_t captureFrame = -1; ///< the frame whose picture the screenshot keeps; -1: every frame
    int64_t frames = 0;
    bool quit = false;
};

} // namespace engine
