#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/Bounds.h"

namespace engine {

class Transform;

/// A mesh collider's triangles: each vertex once, three vertex indices per triangle. Once a
/// shape has been built over it, it is shared with that shape and no longer changed: the
/// collider makes a new one when its mesh changes.
struct MeshGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int32_t> triangles;
};

/// The geometry of a collider in its object's local space, before the object's scale.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };

    Kind kind = Kind::Box;
    glm::vec3 size { 1.0f }; ///< box: full size along each local axis, metres
    float radius = 0.5f; ///< sphere and capsule, metres
    float height = 2.0f; ///< capsule: end to end, caps included, metres
    int axis = 1; ///< capsule: the local axis it lies along, 0 x, 1 y, 2 z
    std::shared_ptr<const MeshGeometry> mesh; ///< mesh: the collider's triangles
    uint64_t meshVersion = 0; ///< mesh: changes whenever the vertices or triangles do

    /// The same geometry: for meshes the version says it, whichever copy holds the triangles.
    friend bool operator==(const ShapeDesc& a, const ShapeDesc& b)
    {
        return a.kind == b.kind && a.size == b.size && a.radius == b.radius && a.height == b.height && a.axis == b.axis
            && a.meshVersion == b.meshVersion && (a.mesh == nullptr) == (b.mesh == nullptr);
    }

    /// Box half extents under `scale` (the object's lossy scale).
    glm::vec3 ScaledHalfExtents(const glm::vec3& scale) const;
    /// Sphere radius under `scale`: the largest axis wins.
    float ScaledSphereRadius(const glm::vec3& scale) const;
    /// Capsule radius (the larger of the two cross axes) and half length of the segment between
    /// the caps' centres under `scale`.
    void ScaledCapsule(const glm::vec3& scale, float& scaledRadius, float& halfSegment) const;

    /// The world box around this shape placed at `center` in `transform`'s local space.
    Bounds WorldBounds(const Transform& transform, const glm::vec3& center) const;
};

} // namespace engine
