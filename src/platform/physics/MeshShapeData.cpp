/*
 * Describes a mesh to Bullet by pointers straight into the vertex and index vectors. The
 * constructor picks the shared or the scaled vertices and registers them; MeasureBounds may then
 * add a box measured over the same vertices. The pointers hold because this object keeps a share
 * of the geometry and does not resize `scaled` after registering it.
 */
#include "platform/physics/MeshShapeData.h"

namespace engine {

MeshShapeData::MeshShapeData(std::shared_ptr<const MeshGeometry> geometry, glm::vec3 scale)
    : shared(std::move(geometry))
{
    vertices = &shared->vertices;
    if (scale != glm::vec3(1.0f)) {
        scaled.reserve(shared->vertices.size());
        for (const glm::vec3& vertex : shared->vertices)
            scaled.push_back(vertex * scale);
        vertices = &scaled;
    }
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(shared->triangles.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(shared->triangles.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int32_t);
    mesh.m_numVertices = static_cast<int>(vertices->size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices->data());
    mesh.m_vertexStride = sizeof(glm::vec3);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    array.addIndexedMesh(mesh, PHY_INTEGER);
}

void MeshShapeData::MeasureBounds()
{
    // Rounds down to whole triangles: 7 indices give 7 / 3 * 3 = 6 corners.
    const size_t corners = shared->triangles.size() / 3 * 3;
    // Without a corner there is nothing to start the box from, so none is set.
    if (corners == 0) return;
    // Only the corners of triangles count, as in Bullet's own measure.
    glm::vec3 low((*vertices)[static_cast<size_t>(shared->triangles[0])]);
    glm::vec3 high = low;
    for (size_t i = 1; i < corners; ++i) {
        const glm::vec3& corner = (*vertices)[static_cast<size_t>(shared->triangles[i])];
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    array.setPremadeAabb(btVector3(low.x, low.y, low.z), btVector3(high.x, high.y, high.z));
}

} // namespace engine
