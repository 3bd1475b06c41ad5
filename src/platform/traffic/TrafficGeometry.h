#pragma once

#include <glm/glm.hpp>

#include "platform/traffic/TrafficCar.h"

namespace engine {

/// The ground-plane sums the traffic's checks share: boxes on the ground (x, z) and how they meet.
class TrafficGeometry {
public:
    static glm::vec2 Flat(const glm::vec3& v) { return { v.x, v.z }; }
    /// `v` made unit; straight ahead (+z) when it has no length.
    static glm::vec2 Unit(const glm::vec2& v);
    /// Whether two boxes overlap (separating axes), each grown by `margin` all round.
    static bool Overlap(const TrafficCar::Box& a, const TrafficCar::Box& b, float margin = 0.0f);
    /// How deep two boxes, each grown by `margin` all round, overlap along the axis where they
    /// overlap least; <= 0: apart.
    static float OverlapDepth(const TrafficCar::Box& a, const TrafficCar::Box& b, float margin);
    /// Whether a disc of `radius` about `point` touches `box`.
    static bool Touches(const TrafficCar::Box& box, const glm::vec2& point, float radius);
    /// Widens the rectangle from `low` to `high` to hold `box` however it is turned.
    static void Grow(glm::vec2& low, glm::vec2& high, const TrafficCar::Box& box);
};

} // namespace engine
