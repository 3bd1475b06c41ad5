/*
 * Compares boxes on the ground by projecting them onto directions: two boxes along the side
 * directions of both, a disc within the box's own frame. Box axes must have unit length, since the
 * projections are used as metres.
 */
#include "platform/traffic/TrafficGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

/// Half the extent of `f` along `direction`.
float Reach(const TrafficCar::Box& f, const glm::vec2& direction)
{
    glm::vec2 side(f.axis.y, -f.axis.x);
    return std::abs(glm::dot(f.axis, direction)) * f.halfLength + std::abs(glm::dot(side, direction)) * f.halfWidth;
}

} // namespace

glm::vec2 TrafficGeometry::Unit(const glm::vec2& v)
{
    return glm::dot(v, v) > 1e-8f ? glm::normalize(v) : glm::vec2(0.0f, 1.0f);
}

bool TrafficGeometry::Overlap(const TrafficCar::Box& a, const TrafficCar::Box& b, float margin)
{
    // Opposite sides are parallel, so four directions decide it; one with a gap proves the boxes
    // apart. `margin` enters once per direction, and boxes exactly `margin` apart still count as
    // overlapping.
    const glm::vec2 axes[4] { a.axis, glm::vec2(a.axis.y, -a.axis.x), b.axis, glm::vec2(b.axis.y, -b.axis.x) };
    for (const glm::vec2& direction : axes)
        if (std::abs(glm::dot(b.centre - a.centre, direction)) > Reach(a, direction) + Reach(b, direction) + margin)
            return false;
    return true;
}

float TrafficGeometry::OverlapDepth(const TrafficCar::Box& a, const TrafficCar::Box& b, float margin)
{
    const glm::vec2 axes[4] { a.axis, glm::vec2(a.axis.y, -a.axis.x), b.axis, glm::vec2(b.axis.y, -b.axis.x) };
    // The smallest value wins: depths of 3, 0.5, 2 and 4 give 0.5, and a single negative one makes
    // the result negative.
    float least = std::numeric_limits<float>::infinity();
    for (const glm::vec2& direction : axes)
        least = std::min(least,
            Reach(a, direction) + Reach(b, direction) + margin - std::abs(glm::dot(b.centre - a.centre, direction)));
    return least;
}

bool TrafficGeometry::Touches(const TrafficCar::Box& box, const glm::vec2& point, float radius)
{
    glm::vec2 d = point - box.centre;
    float along = std::max(std::abs(glm::dot(d, box.axis)) - box.halfLength, 0.0f);
    float across = std::max(std::abs(box.axis.y * d.x - box.axis.x * d.y) - box.halfWidth, 0.0f);
    return along * along + across * across < radius * radius;
}

void TrafficGeometry::Grow(glm::vec2& low, glm::vec2& high, const TrafficCar::Box& box)
{
    // No corner lies farther out than this sum: half sizes 5 and 1 give 6, while the corner is
    // about 5.1 away.
    float reach = box.halfLength + box.halfWidth;
    low = glm::min(low, box.centre - reach);
    high = glm::max(high, box.centre + reach);
}

} // namespace engine
