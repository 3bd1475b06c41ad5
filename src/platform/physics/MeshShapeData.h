#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/ShapeDesc.h"

namespace engine {

/// The triangles of a mesh shape, kept beside it: Bullet reads them in place, so each vertex
/// is stored once (12 bytes) and each triangle as three indices, with no copy per triangle.
/// Under a scale of one (the world's meshes) they are the collider's own, shared, not copied.
class MeshShapeData {
public:
    /// Shares `geometry`, or copies its vertices under `scale` when that is not one; the caller
    /// has checked that every index names a vertex.
    MeshShapeData(std::shared_ptr<const MeshGeometry> geometry, glm::vec3 scale);
    MeshShapeData(const MeshShapeData&) = delete;
    MeshShapeData& operator=(const MeshShapeData&) = delete;

    btStridingMeshInterface& Interface() { return array; }
    /// Gives Bullet the box round the triangles' corners, measured in one pass: without it the
    /// shape measures it in six passes over every triangle. The same box to the last bit
    /// (the shapes' margin is zero when they are made). Touches only this, so a worker may call it.
    void MeasureBounds();

private:
    std::shared_ptr<const MeshGeometry> shared;
    std::vector<glm::vec3> scaled; ///< the vertices under a scale other than one
    const std::vector<glm::vec3>* vertices = nullptr; ///< the shared vertices or the scaled ones
    btTriangleIndexVertexArray array;
};

} // namespace engine
