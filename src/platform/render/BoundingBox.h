#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box, in whatever space its owner says (mesh space for meshes, world space
/// for renderers). An empty box contains nothing and grows from its first point.
class BoundingBox {
public:
    BoundingBox() = default;
    BoundingBox(const glm::vec3& min, const glm::vec3& max)
        : minCorner(min)
        , maxCorner(max)
    {
    }
    static BoundingBox FromCenterSize(const glm::vec3& center, const glm::vec3& size);

    bool Empty() const { return minCorner.x > maxCorner.x; }
    const glm::vec3& min() const { return minCorner; }
    const glm::vec3& max() const { return maxCorner; }
    glm::vec3 center() const { return (minCorner + maxCorner) * 0.5f; }
    glm::vec3 size() const { return Empty() ? glm::vec3(0.0f) : maxCorner - minCorner; }
    glm::vec3 extents() const { return size() * 0.5f; }

    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const BoundingBox& other);
    bool Contains(const glm::vec3& point) const;
    bool Intersects(const BoundingBox& other) const;
    /// The box around this box's eight corners after `matrix`.
    BoundingBox Transformed(const glm::mat4& matrix) const;

private:
    glm::vec3 minCorner { 1.0f };
    glm::vec3 maxCorner { -1.0f };
};

} // namespace engine
