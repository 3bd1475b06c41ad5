/*
 * Paints antialiased shapes into a floating-point image and converts it to RGBA bytes. Each shape
 * supplies a signed distance, negative inside, and a bounding box; Fill blends colour over the
 * pixels by the coverage derived from that distance, and Cut removes alpha the same way. Shapes
 * land in call order, so a cut affects only what was painted before it.
 */
#include "platform/ui/IconPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Spreads an edge over one pixel: a distance of -0.5 or less gives 1, 0 gives 0.5, and 0.5 or more
// gives 0.
float Coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.0f, 1.0f); }

float RoundedRectDistance(glm::vec2 p, glm::vec2 min, glm::vec2 max, float radius)
{
    glm::vec2 center = (min + max) * 0.5f;
    glm::vec2 half = (max - min) * 0.5f;
    // Capped at half the shorter side, so a radius of 5 on a 10 x 4 box becomes 2 and the short
    // ends turn round.
    radius = std::min(radius, std::min(half.x, half.y));
    glm::vec2 q = glm::abs(p - center) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b)
{
    glm::vec2 ab = b - a;
    float length2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between a and b, and a segment of no length is treated as
    // the point a.
    float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

} // namespace

// Starts as white with zero alpha. Fill weighs the old colour by its alpha, so this white does not
// show in the first shape painted.
IconPainter::IconPainter(int width, int height)
    : w(width)
    , h(height)
    , pixels(static_cast<size_t>(width) * height, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f))
{
}

template <class Distance> void IconPainter::Fill(glm::vec2 min, glm::vec2 max, glm::vec4 color, Distance distance)
{
    // The box grows by a pixel to take in the soft edge and is clipped to the image, so a shape
    // wholly outside paints nothing.
    int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1),
        x1 = std::min(w, static_cast<int>(std::ceil(max.x)) + 1);
    int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1),
        y1 = std::min(h, static_cast<int>(std::ceil(max.y)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float a = Coverage(distance(glm::vec2(x + 0.5f, y + 0.5f))) * color.a;
            // Besides saving work, this keeps outA above zero for the division below.
            if (a <= 0.0f) continue;
            glm::vec4& dst = pixels[static_cast<size_t>(y) * w + x];
            // Colours are stored without being multiplied by alpha, hence the division by outA:
            // 0.5 over 0.5 gives an alpha of 0.75.
            float outA = a + dst.a * (1.0f - a);
            glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
            dst = glm::vec4(rgb, outA);
        }
}

// Scales alpha alone: full coverage clears a pixel, half coverage halves its alpha, and the colour
// stays.
template <class Distance> void IconPainter::Cut(glm::vec2 min, glm::vec2 max, Distance distance)
{
    int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1),
        x1 = std::min(w, static_cast<int>(std::ceil(max.x)) + 1);
    int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1),
        y1 = std::min(h, static_cast<int>(std::ceil(max.y)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            pixels[static_cast<size_t>(y) * w + x].a *= 1.0f - Coverage(distance(glm::vec2(x + 0.5f, y + 0.5f)));
}

void IconPainter::Circle(glm::vec2 center, float radius, glm::vec4 color)
{
    Fill(center - radius, center + radius, color, [&](glm::vec2 p) { return glm::length(p - center) - radius; });
}

void IconPainter::Ring(glm::vec2 center, float outerRadius, float innerRadius, glm::vec4 color)
{
    // The ring is a band around its middle radius. Radii 10 and 6 give middle 8 and half 2, so a
    // point 7 from the centre has distance |7 - 8| - 2 = -1, inside.
    float middle = (outerRadius + innerRadius) * 0.5f, half = (outerRadius - innerRadius) * 0.5f;
    Fill(center - outerRadius, center + outerRadius, color,
        [&](glm::vec2 p) { return std::abs(glm::length(p - center) - middle) - half; });
}

void IconPainter::RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color)
{
    Fill(min, max, color, [&](glm::vec2 p) { return RoundedRectDistance(p, min, max, radius); });
}

void IconPainter::CutRoundedRect(glm::vec2 min, glm::vec2 max, float radius)
{
    Cut(min, max, [&](glm::vec2 p) { return RoundedRectDistance(p, min, max, radius); });
}

// The distance to a segment makes the ends round, and equal end points give a dot.
void IconPainter::Line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color)
{
    float half = thickness * 0.5f;
    Fill(glm::min(a, b) - half, glm::max(a, b) + half, color,
        [&](glm::vec2 p) { return SegmentDistance(p, a, b) - half; });
}

// Takes the distance to the nearest edge and makes it negative inside. The outline closes itself
// from the last point to the first, and fewer than three points draw nothing.
void IconPainter::Polygon(const std::vector<glm::vec2>& points, glm::vec4 color)
{
    if (points.size() < 3) return;
    glm::vec2 min = points[0], max = points[0];
    for (glm::vec2 p : points) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Fill(min, max, color, [&](glm::vec2 p) {
        float nearest = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            glm::vec2 a = points[j], b = points[i];
            nearest = std::min(nearest, SegmentDistance(p, a, b));
            // Each edge crossed to the right of the point flips the result, so winding does not
            // matter and areas enclosed twice count as outside. The first test rules out level
            // edges, so the division is never by zero.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        }
        return inside ? -nearest : nearest;
    });
}

std::vector<uint8_t> IconPainter::ToRgba() const
{
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            glm::vec4 p = glm::clamp(pixels[static_cast<size_t>(y) * w + x], 0.0f, 1.0f);
            // Rows are flipped: y is up while painting, but the output starts with the top row.
            // With a height of 32, y = 0 goes to row 31.
            size_t at = (static_cast<size_t>(h - 1 - y) * w + x) * 4;
            out[at + 0] = static_cast<uint8_t>(std::lround(p.r * 255.0f));
            out[at + 1] = static_cast<uint8_t>(std::lround(p.g * 255.0f));
            out[at + 2] = static_cast<uint8_t>(std::lround(p.b * 255.0f));
            out[at + 3] = static_cast<uint8_t>(std::lround(p.a * 255.0f));
        }
    return out;
}

} // namespace engine
