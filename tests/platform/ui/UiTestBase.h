#pragma once

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiRect.h"
#include "support/SceneTestBase.h"

namespace testing_support {

/// A live scene with a screen-space canvas "UI" on a screen of the given size, clean input and
/// a clean event system; helpers to add rectangles and to tap, press and drag like a player.
class UiTestBase : public SceneTestBase {
protected:
    explicit UiTestBase(int width = 1280, int height = 720)
    {
        engine::Screen::SetWindowSize(width, height);
        canvasObject = scene->CreateObject("UI");
        canvasObject->Add<engine::UiRect>();
        canvas = canvasObject->Add<engine::Canvas>();
    }

    /// A child rectangle placed by anchors (canvas units).
    engine::UiRect* AddRect(engine::GameObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
        glm::vec2 pivot, glm::vec2 position, glm::vec2 size)
    {
        engine::GameObject* object = scene->CreateObject(name, parent ? parent : canvasObject);
        auto* rect = object->Add<engine::UiRect>();
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetPivot(pivot);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return rect;
    }
    /// A rectangle of `size` whose bottom-left corner is at `corner` (canvas units from the bottom left).
    engine::UiRect* AddBox(engine::GameObject* parent, const char* name, glm::vec2 corner, glm::vec2 size)
    {
        return AddRect(parent, name, { 0, 0 }, { 0, 0 }, { 0, 0 }, corner, size);
    }

    /// One frame of input: the input frame starts, `inject` feeds it, the event system runs,
    /// then the scene steps.
    template <class F> void InputFrame(F&& inject, float dt = 1.0f / 60.0f)
    {
        engine::Input::BeginFrame(dt);
        inject();
        engine::EventSystem::Process();
        RunFrame(dt);
    }
    void Touch(int finger, engine::TouchPhase phase, glm::vec2 at)
    {
        InputFrame([&] { engine::Input::InjectTouch(finger, phase, at); });
    }
    void Idle(int frames = 1, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            InputFrame([] {}, dt);
    }
    void Tap(glm::vec2 at, int finger = 1)
    {
        Touch(finger, engine::TouchPhase::Began, at);
        Touch(finger, engine::TouchPhase::Ended, at);
        Idle();
    }
    /// Drags a finger from `from` to `to` in `steps` frames, then lifts it there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps, int finger = 1, bool lift = true)
    {
        Touch(finger, engine::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i)
            Touch(finger, engine::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / steps));
        if (lift) Touch(finger, engine::TouchPhase::Ended, to);
    }

    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

} // namespace testing_support
