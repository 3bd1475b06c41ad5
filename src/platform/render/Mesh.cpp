/*
 * Derives normals and bounds from triangle arrays, merges meshes, and keeps a GPU copy that
 * follows the arrays on demand. Edits reach the GPU in two steps: MarkChanged sets a stale flag,
 * and the next Bind uploads everything again. DrawInstanced works on the vertex array that Bind
 * left bound, so Bind must come first. The GL handles are mutable, so a const mesh can be drawn,
 * and they are tied to a device generation, so handles from a lost context are dropped and never
 * deleted in a new one.
 */
#include "platform/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "platform/app/Application.h"
#include "platform/render/GraphicsDevice.h"

namespace engine {

namespace {
// One interleaved vertex of 3 + 3 + 2 + 4 = 12 floats. Bind takes the offsets from this struct,
// but the component counts are written out there and must change along with the field types.
struct GpuVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};
} // namespace

Mesh::~Mesh() { ReleaseGpu(); }

Mesh::Submesh Mesh::GetSubmesh(size_t index) const
{
    // Without submeshes any index gives the whole index list. An index past the end gives the last
    // submesh: with 2 submeshes, index 5 returns number 1.
    if (submeshes.empty()) return { 0, static_cast<uint32_t>(indices.size()) };
    return submeshes[index < submeshes.size() ? index : submeshes.size() - 1];
}

void Mesh::Complete()
{
    // Normals of the wrong count are all recomputed, while UVs and colours keep the entries they
    // have and only the missing tail is filled.
    if (normals.size() != positions.size()) RecalculateNormals();
    if (uvs.size() != positions.size()) uvs.resize(positions.size(), glm::vec2(0.0f));
    if (colors.size() != positions.size()) colors.resize(positions.size(), glm::vec4(1.0f));
    MarkChanged();
}

// Sums the face normals at each vertex and then normalises. Every index must be below
// positions.size(); one or two left-over indices at the end are ignored. The GPU copy is not
// marked stale here, so callers follow up with MarkChanged, as Complete does.
void Mesh::RecalculateNormals()
{
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Area-weighted: the unnormalised cross product.
        glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (glm::vec3& normal : normals) {
        float length = glm::length(normal);
        // Vertices that no triangle uses, or only triangles without area, have a zero sum; they
        // get an upward normal instead of a division by zero.
        normal = length > 0.0f ? normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void Mesh::RecalculateBounds()
{
    localBounds = {};
    for (const glm::vec3& position : positions)
        localBounds.Encapsulate(position);
}

void Mesh::MarkChanged()
{
    RecalculateBounds();
    gpuStale = true;
}

bool Mesh::DrawDataWanted() { return !Application::IsHeadless(); }

void Mesh::KeepOnlyBounds()
{
    // A mesh shared by several renderers comes here once per renderer: only the first pass has
    // the positions to measure.
    if (!positions.empty()) RecalculateBounds();
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity. The
    // submeshes stay, so SubmeshCount answers as before.
    std::vector<glm::vec3>().swap(positions);
    std::vector<glm::vec3>().swap(normals);
    std::vector<glm::vec2>().swap(uvs);
    std::vector<glm::vec4>().swap(colors);
    std::vector<uint32_t>().swap(indices);
}

// New vertices are pushed onto all four vertex arrays, so this mesh must already have one normal,
// UV and colour per position, or the new ones land on the wrong vertices. An index range that runs
// past the end of `other` is cut off there.
void Mesh::Append(const Mesh& other, const glm::mat4& matrix, uint32_t otherFirstIndex, uint32_t otherIndexCount)
{
    // The inverse transpose keeps normals perpendicular under uneven scale. Scaling x by 2 turns
    // the surface direction (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5, 1, 0),
    // and their dot product is still 0.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
    // Only the vertices the range uses are copied, in first-use order.
    std::vector<uint32_t> remap(other.positions.size(), UINT32_MAX);
    uint32_t end = std::min<uint32_t>(otherFirstIndex + otherIndexCount, static_cast<uint32_t>(other.indices.size()));
    bool mirrored = glm::determinant(glm::mat3(matrix)) < 0.0f;
    for (uint32_t i = otherFirstIndex; i < end; ++i) {
        uint32_t source = other.indices[i];
        if (remap[source] == UINT32_MAX) {
            // UINT32_MAX marks a vertex not copied yet. With 100 vertices here, source indices 7,
            // 8, 7 become 100, 101, 100, so shared vertices stay shared.
            remap[source] = static_cast<uint32_t>(positions.size());
            positions.push_back(glm::vec3(matrix * glm::vec4(other.positions[source], 1.0f)));
            glm::vec3 normal = source < other.normals.size() ? other.normals[source] : glm::vec3(0, 1, 0);
            glm::vec3 moved = normalMatrix * normal;
            float length = glm::length(moved);
            normals.push_back(length > 0.0f ? moved / length : normal);
            uvs.push_back(source < other.uvs.size() ? other.uvs[source] : glm::vec2(0.0f));
            colors.push_back(source < other.colors.size() ? other.colors[source] : glm::vec4(1.0f));
        }
    }
    for (uint32_t i = otherFirstIndex; i + 3 <= end; i += 3) {
        uint32_t a = remap[other.indices[i]], b = remap[other.indices[i + 1]], c = remap[other.indices[i + 2]];
        // A mirroring matrix turns the winding inside out; swap to keep front faces in front.
        indices.insert(indices.end(), { a, mirrored ? c : b, mirrored ? b : c });
    }
    // Stretches the last submesh to the end of the list: starting at 300 with 960 indices in all,
    // it now counts 660. Without submeshes the whole list is drawn anyway.
    if (!submeshes.empty())
        submeshes.back().indexCount = static_cast<uint32_t>(indices.size()) - submeshes.back().firstIndex;
    MarkChanged();
}

void Mesh::ReleaseGpu() const
{
    // Handle numbers mean something only in the context that made them; deleting old ones in a
    // newer context could hit unrelated objects.
    if (vertexArray && GraphicsDevice::Owns(gpuGeneration)) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
    vertexArray = vertexBuffer = indexBuffer = 0;
}

void Mesh::Bind() const
{
    assert(GraphicsDevice::Available() && "Mesh::Bind needs a GL context; headless runs must not draw.");
    if (vertexArray && !GraphicsDevice::Owns(gpuGeneration)) {
        vertexArray = vertexBuffer = indexBuffer = 0; // the old context took them with it
        gpuStale = true;
    }
    if (!vertexArray) {
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        gpuGeneration = GraphicsDevice::Generation();
        gpuStale = true;
    }
    // Bound before the upload because the vertex array records the index buffer and the attribute
    // layout. That is also why an up-to-date mesh can return right after this line.
    glBindVertexArray(vertexArray);
    if (!gpuStale) return;
    gpuStale = false;
    std::vector<GpuVertex> vertices(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        vertices[i].position = positions[i];
        vertices[i].normal = i < normals.size() ? normals[i] : glm::vec3(0, 1, 0);
        vertices[i].uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
        vertices[i].color = i < colors.size() ? colors[i] : glm::vec4(1.0f);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(
        GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
        GL_STATIC_DRAW);
    auto attribute = [](GLuint slot, GLint size, size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(GpuVertex, position));
    attribute(1, 3, offsetof(GpuVertex, normal));
    attribute(2, 2, offsetof(GpuVertex, uv));
    attribute(3, 4, offsetof(GpuVertex, color));
    // A matrix takes four slots, one per column, and divisor 1 moves them on once per instance,
    // not per vertex. Their pointers are set in DrawInstanced, since the buffer differs from draw
    // to draw.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kInstanceSlot + column);
        glVertexAttribDivisor(kInstanceSlot + column, 1);
    }
}

void Mesh::DrawInstanced(
    uint32_t firstIndex, uint32_t indexCount, unsigned buffer, size_t byteOffset, int instances) const
{
    if (indexCount == 0 || instances <= 0) return;
    // glVertexAttribPointer captures the buffer bound at this moment, so this has to precede the
    // loop. Column 2 then starts 2 * 16 = 32 bytes after byteOffset.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(kInstanceSlot + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
            reinterpret_cast<const void*>(byteOffset + column * sizeof(glm::vec4)));
    // GL wants the start as a byte offset into the index buffer: firstIndex 300 becomes 300 * 4 =
    // 1200.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<size_t>(firstIndex) * sizeof(uint32_t)), instances);
}

} // namespace engine
