/*
 * Opens an SDL window with an OpenGL ES 3.0 context, visible or offscreen, and takes both down
 * again. Open does the work that can fail and returns either a ready window or a text saying which
 * step failed. The destructor also runs on a half-made window, so the window and context pointers
 * tell it what is left to release.
 */
#include "platform/render/Window.h"

#include <epoxy/gl.h>

#include <SDL2/SDL.h>

#include "platform/render/GraphicsDevice.h"

namespace engine {

tl::expected<std::unique_ptr<Window>, std::string> Window::Open(const Settings& settings)
{
    // SDL picks its video driver during initialisation, so the hint has to be set before that.
    if (settings.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string error = SDL_GetError();
        return tl::unexpected(settings.offscreen
                ? "render: the offscreen video driver does not start (" + error + ")"
                : "render: no display for a window (" + error + "); run with --offscreen or --headless");
    }
    // These attributes apply to windows and contexts created afterwards, so they have to be set
    // before both calls below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The game draws into its own multisampled picture; the window needs none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.offscreen) flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<Window> result(new Window());
    result->offscreen = settings.offscreen;
    result->window = SDL_CreateWindow(
        settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!result->window) {
        // The text is copied before further SDL calls can replace it. With no window the
        // destructor leaves the video subsystem alone, so it is released here.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return tl::unexpected("render: the window cannot be made (" + error + ")");
    }
    result->context = SDL_GL_CreateContext(result->window);
    if (!result->context) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(result->window);
        // Cleared so that the destructor, which runs on return, does not destroy the window and
        // quit the subsystem a second time.
        result->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return tl::unexpected("render: no OpenGL ES 3.0 context (" + error + ")");
    }
    SDL_GL_MakeCurrent(result->window, result->context);
    // The application paces frames itself.
    SDL_GL_SetSwapInterval(0);
    GraphicsDevice::ContextCreated();
    result->description = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ", "
        + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return result;
}

Window::~Window()
{
    GraphicsDevice::ContextLost();
    if (context) SDL_GL_DeleteContext(context);
    if (window) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// High DPI is allowed, so this can differ from the width asked for: at a display scale of 2, 1280
// becomes 2560.
int Window::Width() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int Window::Height() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

void Window::Swap() { SDL_GL_SwapWindow(window); }

void Window::ToggleFullScreen() { SDL_SetWindowFullscreen(window, IsFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP); }

// The mask includes the SDL_WINDOW_FULLSCREEN bit, so either kind of full screen counts.
bool Window::IsFullScreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

} // namespace engine
