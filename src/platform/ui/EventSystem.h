#pragma once

#include <glm/glm.hpp>

#include "platform/ui/UiFrame.h"

namespace engine {

class GameObject;
class Selectable;

/// Turns touches, the mouse and the keyboard into interface events, once a frame before the
/// fixed steps (the UI subsystem calls Process; tests call it themselves).
///
/// Each finger (the mouse is finger 0) captures what it pressed: the topmost raycast target
/// under it, handed up to the first object with a pointer-down handler (or a click handler).
/// That object gets the pointer-up when the finger lifts, wherever it is, and the click if the
/// finger lifts over it without having dragged. The first drag handler above the press gets
/// begin/drag/end once the finger moves kDragThreshold pixels; a press on something else is
/// then cancelled (a button in a scroll list does not click when the list is dragged).
/// Fingers are independent: two buttons can be held at once.
class EventSystem {
public:
    static constexpr float kDragThreshold = 10.0f; ///< screen pixels

    /// Lays out every canvas, then delivers this frame's pointer, wheel and typing events.
    static void Process();
    /// The layout of the last Process.
    static const UiFrame& frame();
    /// The object of the topmost raycast target at a screen point (last Process's layout).
    static GameObject* Raycast(glm::vec2 screen);
    /// Whether a finger (or the mouse, 0) went down on the interface and is still down, so world
    /// controls can ignore it.
    static bool IsPointerOverUi(int pointerId);

    /// The control that takes the keyboard (an input field being edited), or null.
    static Selectable* selected();
    static void SetSelected(Selectable* selectable);
    /// Forgets every pointer and the selection (tests, scene changes).
    static void Reset();
};

} // namespace engine
