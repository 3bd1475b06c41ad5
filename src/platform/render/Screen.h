#pragma once

namespace engine {

/// The screen the game draws on: the window's size in pixels (or the size a headless run was
/// given), the render resolution asked for by the settings, and the sleep time-out.
class Screen {
public:
    static int width(); ///< pixels the game renders at
    static int height();
    static float dpi();
    /// Render resolution; on the desktop the window keeps its size and the picture is scaled.
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen();

    enum class Sleep { Never = -1, System = -2 };
    static void SetSleepTimeout(Sleep timeout);
    static Sleep sleepTimeout();

    /// For the window: the drawable size changed.
    static void SetWindowSize(int width, int height);
    static int windowWidth();
    static int windowHeight();
    /// Render size over window size (the picture is scaled by its inverse): 1 until the
    /// settings pick a smaller resolution.
    static float renderScale();
    /// Back to 1280 x 720 (tests).
    static void Reset();
};

} // namespace engine
