#pragma once

#include <glm/glm.hpp>

#include "platform/scene/ObjRef.h"

namespace engine {

class GameObject;

/// What a pointer handler is told: one finger (or the mouse, pointer 0) over the interface.
/// Positions are screen pixels, origin at the bottom left.
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position { 0.0f };
    glm::vec2 delta { 0.0f }; ///< pixels moved since the previous frame
    glm::vec2 pressPosition { 0.0f };
    glm::vec2 scrollDelta { 0.0f }; ///< wheel notches, for scroll handlers
    bool dragging = false;
    ObjRef<GameObject> hit; ///< the topmost element under the pointer now
    ObjRef<GameObject> pressed; ///< the object that took the press
};

} // namespace engine
