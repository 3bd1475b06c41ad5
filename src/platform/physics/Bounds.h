#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box in world space, in metres.
struct Bounds {
    glm::vec3 center { 0.0f };
    glm::vec3 extents { 0.0f }; ///< half the size along each axis, never negative

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }

    /// Whether `point` is inside or on the surface.
    bool Contains(const glm::vec3& point) const;
    /// Whether the two boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    /// Grows the box to take in `point`.
    void Encapsulate(const glm::vec3& point);
};

} // namespace engine
