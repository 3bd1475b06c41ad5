#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned rectangle: corner at (x, y), extending by width and height (y up).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return { x, y }; }
    glm::vec2 max() const { return { x + width, y + height }; }
    glm::vec2 size() const { return { width, height }; }
    glm::vec2 center() const { return { x + width * 0.5f, y + height * 0.5f }; }
    bool Contains(glm::vec2 point) const
    {
        return point.x >= x && point.y >= y && point.x <= x + width && point.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine
