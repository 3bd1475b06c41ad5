#pragma once

#include <memory>
#include <string>

#include <tl/expected.hpp>

struct SDL_Window;
union SDL_Event;

namespace engine {

/// The SDL window and its OpenGL ES 3.0 context. Offscreen windows use SDL's offscreen video
/// driver (EGL, no display server).
class Window {
public:
    struct Settings {
        int width = 1280;
        int height = 720;
        bool offscreen = false;
        std::string title = "Longhaul (Esc saves and quits)";
    };

    [[nodiscard]] static tl::expected<std::unique_ptr<Window>, std::string> Open(const Settings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The size of the drawable in pixels.
    int Width() const;
    int Height() const;
    void Swap();
    void ToggleFullScreen();
    bool IsFullScreen() const;
    bool IsOffscreen() const { return offscreen; }
    /// "OpenGL ES 3.2 Mesa ..., llvmpipe ..."
    const std::string& Description() const { return description; }

private:
    Window() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool offscreen = false;
    std::string description;
};

} // namespace engine
