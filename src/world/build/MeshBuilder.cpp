/*
 * Collects vertices and triangles into one mesh until Finish hands it over and starts an empty
 * one. The larger shapes all go through Vertex and Triangle and work out their indices from the
 * order in which vertices were added. Flat faces get vertices of their own so that edges stay
 * sharp, while the cone's sides share theirs and shade smoothly.
 */
#include "world/build/MeshBuilder.h"

#include <cmath>

#include "platform/core/Math.h"

namespace game {

// The reserves only save reallocation and apply to the first mesh; the one Finish starts has none.
MeshBuilder::MeshBuilder(size_t vertexReserve, size_t indexReserve)
    : target(std::make_shared<engine::Mesh>())
{
    target->positions.reserve(vertexReserve);
    if (drawData) {
        target->normals.reserve(vertexReserve);
        target->uvs.reserve(vertexReserve);
        target->colors.reserve(vertexReserve);
    }
    target->indices.reserve(indexReserve);
}

uint32_t MeshBuilder::Vertex(
    const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, const glm::vec2& uv)
{
    target->positions.push_back(position);
    // These arrays grow in step with the positions, so one index serves them all. Changing
    // `drawData` partway through a mesh would break that.
    if (drawData) {
        target->normals.push_back(normal);
        target->uvs.push_back(uv);
        target->colors.push_back(color);
    }
    return static_cast<uint32_t>(target->positions.size() - 1);
}

void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c)
{
    target->indices.push_back(a);
    target->indices.push_back(b);
    target->indices.push_back(c);
}

// The corners go round the edge in order; the quad is split along the diagonal from `a` to `c`.
void MeshBuilder::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void MeshBuilder::FlatQuad(
    const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec4& color)
{
    // Only three corners set the normal, so `d` should lie in their plane. If those three fall on
    // a line the cross product vanishes, and straight up is used instead of dividing by zero.
    glm::vec3 normal = glm::cross(b - a, c - a);
    float length = glm::length(normal);
    normal = length > 1e-8f ? normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
    uint32_t first = Vertex(a, normal, color, { 0, 0 });
    Vertex(b, normal, color, { 1, 0 });
    Vertex(c, normal, color, { 1, 1 });
    Vertex(d, normal, color, { 0, 1 });
    Quad(first, first + 1, first + 2, first + 3);
}

void MeshBuilder::Box(const glm::vec3& centre, const glm::vec3& size, const glm::quat& rotation, const glm::vec4& color)
{
    const glm::vec3 h = size * 0.5f;
    // Turns corner signs into a point: with size (2, 4, 6), p(1, 1, -1) is (1, 2, -3) from the
    // centre before the rotation.
    auto p = [&](float x, float y, float z) { return centre + rotation * glm::vec3(x * h.x, y * h.y, z * h.z); };
    // Each face listed counter-clockwise seen from outside.
    FlatQuad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), color); // top
    FlatQuad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), color); // bottom
    FlatQuad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), color); // +z
    FlatQuad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), color); // -z
    FlatQuad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), color); // +x
    FlatQuad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), color); // -x
}

void MeshBuilder::Cone(
    const glm::vec3& base, float radius, float topRadius, float height, int sides, const glm::vec4& color)
{
    // How far the normal tilts upward as the wall leans in. Radius 2 narrowing to 1 over a height
    // of 4 gives 0.25, and (1, 0.25) is square to the wall's (-1, 4). The height must not be zero.
    const float slope = (radius - topRadius) / height;
    const uint32_t first = VertexCount();
    // One column more than there are sides: the last repeats the first position, so closing the
    // ring needs no index wrap. Eight sides make 18 vertices.
    for (int i = 0; i <= sides; ++i) {
        float angle = static_cast<float>(i) / static_cast<float>(sides) * 2.0f * engine::Math::kPi;
        glm::vec3 out(std::sin(angle), 0.0f, std::cos(angle));
        glm::vec3 normal = glm::normalize(out + glm::vec3(0.0f, slope, 0.0f));
        Vertex(base + out * radius, normal, color);
        Vertex(base + out * topRadius + glm::vec3(0.0f, height, 0.0f), normal, color);
    }
    for (int i = 0; i < sides; ++i) {
        // Each column holds a bottom vertex, then a top one, so the next column starts two later.
        // For i = 1 the quad is 2, 4, 5, 3 counted from `first`. The two ends stay open.
        uint32_t a = first + static_cast<uint32_t>(i) * 2;
        Quad(a, a + 2, a + 3, a + 1);
    }
}

void MeshBuilder::Lump(const glm::vec3& centre, const glm::vec3& size, float yaw, const glm::vec4& color)
{
    // An octahedron with a flattened top: few faces, reads as a boulder from the road.
    const glm::quat turn = engine::Math::Euler(0.0f, yaw, 0.0f);
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 top = centre + glm::vec3(0.0f, h.y, 0.0f);
    // For a height of 2 the top is 1 above the centre, the ring 0.15 above and the bottom 0.3
    // below.
    const glm::vec3 bottom = centre - glm::vec3(0.0f, h.y * 0.3f, 0.0f);
    glm::vec3 ring[6];
    for (int i = 0; i < 6; ++i) {
        float angle = static_cast<float>(i) / 6.0f * 2.0f * engine::Math::kPi;
        // Every other corner is drawn in to 0.8, so the outline is not a regular hexagon.
        float wobble = (i % 2 == 0) ? 1.0f : 0.8f;
        ring[i]
            = centre + turn * glm::vec3(std::sin(angle) * h.x * wobble, h.y * 0.15f, std::cos(angle) * h.z * wobble);
    }
    auto face = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
        // Corners are not shared between faces, so each keeps its flat normal: 12 faces make 36
        // vertices.
        uint32_t first = Vertex(a, normal, color);
        Vertex(b, normal, color);
        Vertex(c, normal, color);
        Triangle(first, first + 1, first + 2);
    };
    for (int i = 0; i < 6; ++i) {
        const glm::vec3& a = ring[i];
        const glm::vec3& b = ring[(i + 1) % 6];
        face(top, a, b);
        // The ring corners are swapped for the lower face, so it too runs counter-clockwise seen
        // from outside.
        face(bottom, b, a);
    }
}

std::shared_ptr<engine::Mesh> MeshBuilder::Finish(std::string name)
{
    // The move leaves `target` empty, so the new mesh below is needed before anything more can be
    // added. Indices start again from 0 there, and those from the finished mesh no longer apply.
    std::shared_ptr<engine::Mesh> done = std::move(target);
    done->name = std::move(name);
    done->RecalculateBounds();
    target = std::make_shared<engine::Mesh>();
    return done;
}

} // namespace game
