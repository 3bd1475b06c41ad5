#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// Draws the interface's icons by code: anti-aliased shapes on an RGBA canvas, each laid over
/// what is there. Coordinates are pixels with the origin at the bottom left, y up.
class IconPainter {
public:
    IconPainter(int width, int height);

    int width() const { return w; }
    int height() const { return h; }

    void Circle(glm::vec2 center, float radius, glm::vec4 color);
    void Ring(glm::vec2 center, float outerRadius, float innerRadius, glm::vec4 color);
    void RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color);
    /// A filled polygon (any winding, may be concave).
    void Polygon(const std::vector<glm::vec2>& points, glm::vec4 color);
    /// A line with round ends.
    void Line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color);
    /// Makes a rounded rectangle transparent again (grooves, holes).
    void CutRoundedRect(glm::vec2 min, glm::vec2 max, float radius);

    /// Straight-alpha RGBA bytes, rows from the top, as Sprite takes them.
    std::vector<uint8_t> ToRgba() const;

private:
    template <class Distance> void Fill(glm::vec2 min, glm::vec2 max, glm::vec4 color, Distance distance);
    template <class Distance> void Cut(glm::vec2 min, glm::vec2 max, Distance distance);

    int w;
    int h;
    std::vector<glm::vec4>
        pixels; ///< straight alpha, rows from the bottom; empty is transparent white, so edges filter without darkening
};

} // namespace engine
