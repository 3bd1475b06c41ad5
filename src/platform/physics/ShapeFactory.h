#pragma once

#include <memory>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/MeshShapeData.h"
#include "platform/physics/ShapeDesc.h"

namespace engine {

/// Makes Bullet shapes from collider geometry and answers the mass questions about them.
class ShapeFactory {
public:
    /// Friction of every surface. Pairs average their two values, so this is also the pair's.
    static constexpr float kFriction = 0.6f;

    /// The shape of `desc` under `scale`, or null when there is nothing to collide with. A mesh
    /// keeps its triangles in `meshData`, which must outlive the shape.
    static std::unique_ptr<btCollisionShape> Create(
        const ShapeDesc& desc, const glm::vec3& scale, std::unique_ptr<MeshShapeData>& meshData);
    /// The triangles of a mesh `desc` under `scale`, or null when it has fewer than one.
    static std::unique_ptr<MeshShapeData> MeshData(const ShapeDesc& desc, const glm::vec3& scale);
    /// The searchable shape over `meshData` (the slow part of a mesh: its tree is built here).
    /// Touches nothing but `meshData`, so it may run on a worker thread.
    static std::unique_ptr<btCollisionShape> MeshShape(MeshShapeData& meshData);
    /// Cubic metres enclosed by a convex shape (boxes, spheres, capsules).
    static float Volume(const btCollisionShape& shape);
};

} // namespace engine
