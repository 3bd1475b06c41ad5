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
    /// A convex side profile extruded across x, `width` wide and centred on x = 0: a cab with a
    /// raked windscreen and roof fairing, a bonnet, a wedge, a fender. `profile` holds (z, y)
    /// corners in either winding; its left and right edges are rounded with `radius` (clamped to
    /// half the width and to the profile) in `segments` steps. Fewer than three corners, or a
    /// profile that is not convex, give an empty mesh.
    static std::shared_ptr<Mesh> Prism(const std::vector<glm::vec2>& profile, float width, float radius = 0.0f,
        int segments = 3, const glm::vec4& color = glm::vec4(1.0f));
    /// A gauge face in the xy plane facing -z (towards a driver looking along +z): a disc of
    /// `diameter` in `faceColor` with `marks` numbered marks in `markColor` from `arcDegrees.x` to
    /// `arcDegrees.y` (degrees anticlockwise from up, as seen from the front), a minor mark
    /// between each two, and the numbers from `values.x` to `values.y` written upright in
    /// seven-segment digits. Marks and numbers stand 1 mm in front of the face. A scale of under
    /// half a turn (a long needle sweeping a few degrees) gets a fan under its marks, not a disc.
    static std::shared_ptr<Mesh> Dial(float diameter, const glm::vec2& arcDegrees, const glm::vec2& values, int marks,
        const glm::vec4& faceColor, const glm::vec4& markColor = glm::vec4(0.95f, 0.95f, 0.9f, 1.0f));
};

} // namespace engine
