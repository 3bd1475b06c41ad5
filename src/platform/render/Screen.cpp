/*
 * Holds the window's size, the render size, the full-screen flag and the sleep time-out in one
 * struct that the current Context supplies and the static methods share. Both size setters drop
 * values that are not positive, so the divisor in renderScale is never 0. The render size follows
 * the window as long as the two are equal.
 */
#include "platform/render/Screen.h"

#include "platform/context/Context.h"

namespace engine {

namespace {
struct ScreenState {
    int renderWidth = 1280;
    int renderHeight = 720;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullScreen = false;
    Screen::Sleep sleep = Screen::Sleep::System;
};
ScreenState& State()
{
    return Context::Current().Get<ScreenState>();
}
} // namespace

int Screen::width() { return State().renderWidth; }
int Screen::height() { return State().renderHeight; }
float Screen::dpi() { return 96.0f; }

void Screen::SetResolution(int width, int height, bool fullScreen)
{
    // A bad size drops the full-screen flag as well.
    if (width <= 0 || height <= 0) return;
    State().renderWidth = width;
    State().renderHeight = height;
    State().fullScreen = fullScreen;
}

bool Screen::fullScreen() { return State().fullScreen; }
void Screen::SetSleepTimeout(Sleep timeout) { State().sleep = timeout; }
Screen::Sleep Screen::sleepTimeout() { return State().sleep; }

void Screen::SetWindowSize(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    ScreenState& state = State();
    // Until the settings pick a render resolution, the game renders at the window's size.
    if (state.renderWidth == state.windowWidth && state.renderHeight == state.windowHeight) {
        // From 1280 x 720, a 1920 x 1080 window moves both sizes; after SetResolution(960, 540)
        // the render size stays put.
        state.renderWidth = width;
        state.renderHeight = height;
    }
    state.windowWidth = width;
    state.windowHeight = height;
}

int Screen::windowWidth() { return State().windowWidth; }
int Screen::windowHeight() { return State().windowHeight; }
float Screen::renderScale()
{
    return static_cast<float>(State().renderHeight) / static_cast<float>(State().windowHeight);
}

void Screen::Reset() { State() = ScreenState {}; }

} // namespace engine
