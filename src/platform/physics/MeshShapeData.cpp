#include "platform/physics/MeshShapeData.h"

namespace engine {

MeshShapeData::MeshShapeData(const std::vector<glm::vec3>& source, const std::vector<int32_t>& indices, glm::vec3 scale)
    : triangles(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(indices.size() / 3 * 3))
{
    vertices.reserve(source.size());
    for (const glm::vec3& vertex : source)
        vertices.push_back(vertex * scale);
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(triangles.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int32_t);
    mesh.m_numVertices = static_cast<int>(vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    mesh.m_vertexStride = sizeof(glm::vec3);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    array.addIndexedMesh(mesh, PHY_INTEGER);
}

} // namespace engine
