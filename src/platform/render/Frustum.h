#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/render/BoundingBox.h"

namespace engine {

/// The six planes of a view volume, taken from a view-projection matrix with GL clip space
/// (-w..w on every axis). Planes face inwards.
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    /// False only when the box lies wholly outside one plane (a conservative test: boxes near
    /// a corner may pass).
    bool Intersects(const BoundingBox& box) const;
    bool Contains(const glm::vec3& point) const;
    /// Plane i as (normal, distance): dot(normal, p) + distance >= 0 inside. Order: left,
    /// right, bottom, top, near, far.
    const glm::vec4& Plane(int index) const { return planes[static_cast<size_t>(index)]; }

private:
    std::array<glm::vec4, 6> planes {};
};

} // namespace engine
