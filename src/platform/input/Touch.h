#pragma once

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen during one frame. A touch that begins and ends within one frame
/// reports Began in that frame and Ended in the next, so no tap is lost.
struct Touch {
    int fingerId = 0; ///< 0 is the mouse (while its left button is held); real fingers count from 1
    glm::vec2 position { 0.0f }; ///< pixels of the render resolution, origin at the bottom left
    glm::vec2 deltaPosition { 0.0f }; ///< pixels moved since the previous frame
    glm::vec2 pressPosition { 0.0f }; ///< where the finger went down
    TouchPhase phase = TouchPhase::Began;
};

} // namespace engine
