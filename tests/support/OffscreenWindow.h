#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "support/ProgramRun.h"

namespace testing_support {

/// Why a test that draws GL in its own process skips in the sanitizer build: Mesa's driver leaves
/// a one-time allocation that this process's leak check would report.
inline constexpr const char* kNoGlUnderSanitizers = "GL is drawn in this process only outside the sanitizer build";

/// A small offscreen GL window with the screen size set to it; null (and a failure) when no
/// offscreen driver opens.
inline std::unique_ptr<engine::Window> OpenTestWindow(int width = 320, int height = 180)
{
    engine::Window::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.offscreen = true;
    auto opened = engine::Window::Open(settings);
    EXPECT_TRUE(opened) << (opened ? "" : opened.error()) << " (an offscreen GL driver is needed)";
    if (!opened) return nullptr;
    engine::Screen::SetWindowSize((*opened)->Width(), (*opened)->Height());
    return std::move(*opened);
}

} // namespace testing_support
