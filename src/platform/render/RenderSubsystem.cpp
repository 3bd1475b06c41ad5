/*
 * Ties the window and the scene renderer to the application's loop. Start opens the window and
 * then makes the renderer, which needs its GL context; PollEvents and Render then run for each
 * frame. Render keeps the picture that Finish writes as a PNG, and Shutdown takes everything down
 * in reverse order.
 */
#include "platform/render/RenderSubsystem.h"

#include <SDL2/SDL.h>

#include "platform/app/WindowEvents.h"
#include "platform/core/Log.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace engine {

namespace {
// Initialised when the program loads, which registers the factory. The factory returns null for a
// headless run, so no subsystem is made.
const bool registered = [] {
    AppSubsystem::RegisterFactory(0, [](const AppOptions& options) -> std::unique_ptr<AppSubsystem> {
        if (options.headless) return nullptr;
        return std::make_unique<RenderSubsystem>();
    });
    return true;
}();
} // namespace

RenderSubsystem::RenderSubsystem() = default;
RenderSubsystem::~RenderSubsystem() { Shutdown(); }

bool RenderSubsystem::Start(const AppOptions& options)
{
    Window::Settings settings;
    // Landscape only: a portrait size asked for is turned on its side.
    settings.width = std::max(options.width, options.height);
    // A size of 720 x 1280 opens as 1280 x 720.
    settings.height = std::min(options.width, options.height);
    settings.offscreen = options.offscreen;
    auto opened = Window::Open(settings);
    if (!opened) {
        Log::Error("{}", opened.error());
        return false;
    }
    window = std::move(*opened);
    Screen::SetWindowSize(window->Width(), window->Height());
    renderer = std::make_unique<SceneRenderer>();
    capture = !options.screenshot.empty();
    // Frames count from 0, so a run of 100 frames keeps number 99. With no frame limit the last
    // frame is not known ahead, and -1 makes Render capture each one.
    captureFrame = options.frames > 0 ? options.frames - 1 : -1;
    Log::Info("render: {} x {} window{}, {}", window->Width(), window->Height(),
        window->IsOffscreen() ? " (offscreen)" : "", window->Description());
    return true;
}

void RenderSubsystem::PollEvents()
{
    if (!window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit = true;
        if (event.type == SDL_WINDOWEVENT
            && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED))
            Screen::SetWindowSize(window->Width(), window->Height());
        // Key repeats are ignored, so holding F11 switches once.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat)
            window->ToggleFullScreen();
        WindowEvents::Dispatch(event);
    }
}

void RenderSubsystem::Render()
{
    if (!window) return;
    int width = window->Width(), height = window->Height();
    renderer->RenderFrame(width, height);
    // Taken before the swap, after which the back buffer's contents are undefined.
    if (capture && (captureFrame < 0 || frames == captureFrame)) lastPicture = Screenshot::Capture(width, height);
    window->Swap();
    ++frames;
}

bool RenderSubsystem::Finish(const AppOptions& options)
{
    if (!capture) return true;
    if (auto written = Screenshot::WritePng(options.screenshot, lastPicture); !written) {
        Log::Error("{}", written.error());
        return false;
    }
    Log::Info("render: screenshot of frame {} written to {}", frames, options.screenshot.string());
    return true;
}

void RenderSubsystem::Shutdown()
{
    // The renderer goes first because its destructor deletes GL objects and needs the window's
    // context. A second call finds both pointers null and does nothing.
    renderer.reset();
    window.reset();
}

} // namespace engine
