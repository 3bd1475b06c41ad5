#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Mesh.h"

namespace engine {

/// Procedural meshes, centred on the origin unless said otherwise, with outward normals,
/// texture coordinates and one vertex colour. Sizes are in metres.
class Primitives {
public:
    static std::shared_ptr<Mesh> Box(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
    /// A flat rectangle in the xz plane facing +y, split into `segments` × `segments` cells.
    static std::shared_ptr<Mesh> Plane(
        const glm::vec2& size, int segments = 1, const glm::vec4& color = glm::vec4(1.0f));
    /// Upright along y, with caps.
    static std::shared_ptr<Mesh> Cylinder(
        float radius, float height, int segments = 24, const glm::vec4& color = glm::vec4(1.0f));
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, const glm::vec4& color = glm::vec4(1.0f));
    /// A box whose edges and corners are rounded with `radius` (clamped to half the smallest side),
    /// each rounding made of `segments` steps.
    static std::shared_ptr<Mesh> RoundedBox(
        const glm::vec3& size, float radius, int segments = 4, const glm::vec4& color = glm::vec4(1.0f));
    /// A strip of `width` laid along `points` (a road, a route line), facing `up`. U runs 0..1
    /// across from left to right, V is the distance along the line divided by `uvLength`.
    /// Fewer than two points give an empty mesh.
    static std::shared_ptr<Mesh> Ribbon(const std::vector<glm::vec3>& points, float width, float uvLength = 1.0f,
        const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f), const glm::vec4& color = glm::vec4(1.0f));
};

} // namespace engine
