#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Rect.h"

namespace engine {

/// The visible part of a filled image, as fractions of its rectangle (0..1, origin bottom left).
class FillGeometry {
public:
    /// Radial fill over the whole turn: a fan from the centre, first point the centre, then the
    /// rim from the origin side (0 bottom, 1 right, 2 top, 3 left) through `amount` × 360°
    /// clockwise or counter-clockwise. Angles are those of the square the rectangle is mapped
    /// from, so 0.125 always reaches a corner. Empty for 0; the four corners for 1 or more.
    static std::vector<glm::vec2> Radial360(float amount, int origin, bool clockwise);
    /// Linear fill: horizontal from the left (origin 0) or right (1), vertical from the bottom
    /// (0) or top (1).
    static Rect Linear(float amount, bool horizontal, int origin);
};

} // namespace engine
