#pragma once

#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

namespace engine {

/// The triangles of a mesh shape, kept beside it: Bullet reads them in place, so each vertex
/// is stored once (12 bytes) and each triangle as three indices, with no copy per triangle.
class MeshShapeData {
public:
    /// Copies `vertices` under `scale` and the triangle list; the caller has checked that every
    /// index names a vertex.
    MeshShapeData(const std::vector<glm::vec3>& vertices, const std::vector<int32_t>& triangles, glm::vec3 scale);
    MeshShapeData(const MeshShapeData&) = delete;
    MeshShapeData& operator=(const MeshShapeData&) = delete;

    btStridingMeshInterface& Interface() { return array; }

private:
    std::vector<glm::vec3> vertices;
    std::vector<int32_t> triangles;
    btTriangleIndexVertexArray array;
};

} // namespace engine
