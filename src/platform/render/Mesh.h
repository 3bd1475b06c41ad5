#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/BoundingBox.h"

namespace engine {

/// Triangles with positions, normals, texture coordinates and vertex colours, split into
/// submeshes (one per material slot). Front faces wind so that cross(b - a, c - a) points
/// along the outward normal. The GPU copy is made on first draw and after MarkChanged; without
/// a GL context the mesh is CPU data only.
class Mesh {
public:
    struct Submesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals; ///< one per position, unit length
    std::vector<glm::vec2> uvs; ///< one per position
    std::vector<glm::vec4> colors; ///< one per position, linear 0..1
    std::vector<uint32_t> indices; ///< three per triangle
    std::vector<Submesh> submeshes; ///< empty: the whole index list is one submesh

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    size_t SubmeshCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
    Submesh GetSubmesh(size_t index) const;

    /// Missing normals, UVs and colours are filled (normals from the faces, UVs zero, colours white).
    void Complete();
    void RecalculateNormals();
    void RecalculateBounds();
    const BoundingBox& bounds() const { return localBounds; }
    /// Call after editing the arrays: bounds are recomputed and the GPU copy is refreshed.
    void MarkChanged();

    /// Whether meshes made now will ever be drawn: false in a headless run, where builders
    /// leave out normals, UVs and colours and renderers keep only a mesh's bounds.
    static bool DrawDataWanted();
    /// Lets every array go and keeps the bounds (computed first if the mesh still has its
    /// positions): for a headless run, which draws nothing and reads no mesh.
    void KeepOnlyBounds();

    /// Appends `other` transformed by `matrix` (normals by its inverse transpose) as new
    /// triangles of the last submesh.
    void Append(const Mesh& other, const glm::mat4& matrix, uint32_t otherFirstIndex, uint32_t otherIndexCount);

    /// GL: binds the vertex array, uploading first when needed. Needs a context. Attribute
    /// slots 4 to 7 take a model matrix per instance from whatever buffer the caller points
    /// them at (SetInstanceMatrices).
    void Bind() const;
    /// GL: draws `instances` copies, the bound vertex array reading model matrices from the
    /// array buffer `buffer` at `byteOffset`.
    void DrawInstanced(
        uint32_t firstIndex, uint32_t indexCount, unsigned buffer, size_t byteOffset, int instances) const;
    static constexpr unsigned kInstanceSlot = 4;

private:
    void ReleaseGpu() const;

    BoundingBox localBounds;
    mutable unsigned vertexArray = 0;
    mutable unsigned vertexBuffer = 0;
    mutable unsigned indexBuffer = 0;
    mutable uint32_t gpuGeneration = 0;
    mutable bool gpuStale = true;
};

} // namespace engine
