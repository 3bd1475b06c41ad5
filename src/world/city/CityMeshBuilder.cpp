/*
 * Turns simple shapes into faces of one triangle mesh. Each shape breaks down into Quad or
 * Triangle calls, which reserve room, fix the winding from the wanted normal and append corners
 * through Vertex. Vertices are not shared between faces, so every face keeps its own flat normal.
 * Finish hands the mesh over and starts an empty one, which lets the same builder be filled again.
 */
#include "world/city/CityMeshBuilder.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace game {

CityMeshBuilder::CityMeshBuilder(size_t reserveQuads, float uvScale)
    : mesh(std::make_shared<engine::Mesh>())
    , uvScale(uvScale)
    , drawData(engine::Mesh::DrawDataWanted())
{
    // A quad takes 4 vertices and 6 indices, so the default of 256 quads reserves 1024 and 1536.
    Reserve(reserveQuads * 4, reserveQuads * 6);
}

CityMeshBuilder::~CityMeshBuilder() = default;

void CityMeshBuilder::Reserve(size_t vertices, size_t indices)
{
    auto grow = [](auto& list, size_t extra) {
        // Reserving just the extra few would reallocate on nearly every face, so a full list at
        // least doubles: 1024 vertices in use plus 4 more gives room for 2048.
        if (list.size() + extra > list.capacity()) list.reserve(std::max(list.capacity() * 2, list.size() + extra));
    };
    grow(mesh->positions, vertices);
    if (drawData) {
        grow(mesh->normals, vertices);
        grow(mesh->uvs, vertices);
        grow(mesh->colors, vertices);
    }
    grow(mesh->indices, indices);
}

uint32_t CityMeshBuilder::Vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& colour)
{
    // Planar mapping on the two axes the face spreads along.
    glm::vec3 n = glm::abs(normal);
    // The largest part of the normal is the axis that gets dropped; ties go to y first, then x. A
    // wall with normal (0, 0, 1) uses x and y, so the point (8, 4, 30) at a scale of 4 gets the
    // coordinates (2, 1).
    glm::vec2 uv = n.y >= n.x && n.y >= n.z ? glm::vec2(position.x, position.z)
        : n.x >= n.z                        ? glm::vec2(position.z, position.y)
                                            : glm::vec2(position.x, position.y);
    mesh->positions.push_back(position);
    if (drawData) {
        mesh->normals.push_back(normal);
        mesh->uvs.push_back(uv / uvScale);
        mesh->colors.push_back(colour);
    }
    // The index comes from positions, the one vertex list that is filled in every run.
    return static_cast<uint32_t>(mesh->positions.size() - 1);
}

void CityMeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
    const glm::vec3& normal, const glm::vec4& colour)
{
    Reserve(4, 6);
    // A zero normal, such as GableRoof passes for a roof with neither rise nor width, becomes
    // straight up instead of a division by zero.
    glm::vec3 n = glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    // Callers may list the corners either way round; the normal decides. Corners (0,0,0), (1,0,0),
    // (1,0,1) have a cross product of (0,-1,0), which opposes an upward normal, so both triangles
    // are reversed. Only a, b and c are tested, so the four corners should lie in one plane.
    const bool flip = glm::dot(glm::cross(b - a, c - a), n) < 0.0f;
    uint32_t i0 = Vertex(a, n, colour), i1 = Vertex(b, n, colour), i2 = Vertex(c, n, colour), i3 = Vertex(d, n, colour);
    if (flip)
        mesh->indices.insert(mesh->indices.end(), { i0, i2, i1, i0, i3, i2 });
    else
        mesh->indices.insert(mesh->indices.end(), { i0, i1, i2, i0, i2, i3 });
}

void CityMeshBuilder::TwoSidedQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
    const glm::vec3& normal, const glm::vec4& colour)
{
    // Each side needs its own four vertices because a vertex carries one normal; the second call
    // gets the reversed winding from the flip test in Quad.
    Quad(a, b, c, d, normal, colour);
    Quad(a, b, c, d, -normal, colour);
}

void CityMeshBuilder::Triangle(
    const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& normal, const glm::vec4& colour)
{
    Reserve(3, 3);
    glm::vec3 n = glm::normalize(normal);
    const bool flip = glm::dot(glm::cross(b - a, c - a), n) < 0.0f;
    uint32_t i0 = Vertex(a, n, colour), i1 = Vertex(b, n, colour), i2 = Vertex(c, n, colour);
    if (flip)
        mesh->indices.insert(mesh->indices.end(), { i0, i2, i1 });
    else
        mesh->indices.insert(mesh->indices.end(), { i0, i1, i2 });
}

void CityMeshBuilder::Box(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& colour, bool bottom)
{
    // Five faces make 20 vertices and 30 indices; the bottom adds 4 and 6.
    Quad({ lo.x, hi.y, lo.z }, { lo.x, hi.y, hi.z }, { hi.x, hi.y, hi.z }, { hi.x, hi.y, lo.z }, { 0, 1, 0 }, colour);
    Quad({ lo.x, lo.y, lo.z }, { hi.x, lo.y, lo.z }, { hi.x, hi.y, lo.z }, { lo.x, hi.y, lo.z }, { 0, 0, -1 }, colour);
    Quad({ hi.x, lo.y, hi.z }, { lo.x, lo.y, hi.z }, { lo.x, hi.y, hi.z }, { hi.x, hi.y, hi.z }, { 0, 0, 1 }, colour);
    Quad({ lo.x, lo.y, hi.z }, { lo.x, lo.y, lo.z }, { lo.x, hi.y, lo.z }, { lo.x, hi.y, hi.z }, { -1, 0, 0 }, colour);
    Quad({ hi.x, lo.y, lo.z }, { hi.x, lo.y, hi.z }, { hi.x, hi.y, hi.z }, { hi.x, hi.y, lo.z }, { 1, 0, 0 }, colour);
    if (bottom)
        Quad({ lo.x, lo.y, lo.z }, { hi.x, lo.y, lo.z }, { hi.x, lo.y, hi.z }, { lo.x, lo.y, hi.z }, { 0, -1, 0 },
            colour);
}

void CityMeshBuilder::TurnedBox(
    const glm::vec3& centre, const glm::vec3& size, float yawDegrees, const glm::vec4& colour)
{
    const glm::quat turn = engine::Math::Euler(0.0f, yawDegrees, 0.0f);
    const glm::vec3 h = size * 0.5f;
    // Takes signs of -1 or 1, scales them by the half size, and turns the offset before adding the
    // centre, so the box turns about its own middle.
    auto corner = [&](float x, float y, float z) { return centre + turn * glm::vec3(x * h.x, y * h.y, z * h.z); };
    const glm::vec3 axes[3] = { turn * glm::vec3(1, 0, 0), turn * glm::vec3(0, 1, 0), turn * glm::vec3(0, 0, 1) };
    // Top and four sides only; a turned box never gets a bottom face.
    Quad(corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1), axes[1], colour);
    Quad(corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1), -axes[2], colour);
    Quad(corner(1, -1, 1), corner(-1, -1, 1), corner(-1, 1, 1), corner(1, 1, 1), axes[2], colour);
    Quad(corner(-1, -1, 1), corner(-1, -1, -1), corner(-1, 1, -1), corner(-1, 1, 1), -axes[0], colour);
    Quad(corner(1, -1, -1), corner(1, -1, 1), corner(1, 1, 1), corner(1, 1, -1), axes[0], colour);
}

void CityMeshBuilder::GableRoof(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& colour)
{
    const float y0 = lo.y, y1 = hi.y;
    const glm::vec4 gable = glm::vec4(glm::vec3(colour) * 0.8f, colour.a);
    // A square roof counts as longer along x, so its ridge runs that way.
    if (hi.x - lo.x >= hi.z - lo.z) {
        const float zm = (lo.z + hi.z) * 0.5f;
        // Swapping run and rise gives the normal of the slope. With a depth of 8 and a rise of 3,
        // run is 4: the slope climbs along (0, 3, 4) and the normal (0, 4, -3) is at right angles
        // to it, as 12 - 12 = 0.
        const float rise = y1 - y0, run = zm - lo.z;
        Quad({ lo.x, y0, lo.z }, { hi.x, y0, lo.z }, { hi.x, y1, zm }, { lo.x, y1, zm }, { 0, run, -rise }, colour);
        Quad({ hi.x, y0, hi.z }, { lo.x, y0, hi.z }, { lo.x, y1, zm }, { hi.x, y1, zm }, { 0, run, rise }, colour);
        Triangle({ lo.x, y0, lo.z }, { lo.x, y0, hi.z }, { lo.x, y1, zm }, { -1, 0, 0 }, gable);
        Triangle({ hi.x, y0, lo.z }, { hi.x, y0, hi.z }, { hi.x, y1, zm }, { 1, 0, 0 }, gable);
    } else {
        const float xm = (lo.x + hi.x) * 0.5f;
        const float rise = y1 - y0, run = xm - lo.x;
        Quad({ lo.x, y0, hi.z }, { lo.x, y0, lo.z }, { xm, y1, lo.z }, { xm, y1, hi.z }, { -rise, run, 0 }, colour);
        Quad({ hi.x, y0, lo.z }, { hi.x, y0, hi.z }, { xm, y1, hi.z }, { xm, y1, lo.z }, { rise, run, 0 }, colour);
        Triangle({ lo.x, y0, lo.z }, { hi.x, y0, lo.z }, { xm, y1, lo.z }, { 0, 0, -1 }, gable);
        Triangle({ lo.x, y0, hi.z }, { hi.x, y0, hi.z }, { xm, y1, hi.z }, { 0, 0, 1 }, gable);
    }
}

void CityMeshBuilder::Cylinder(const glm::vec3& base, float radius, float height, int segments, const glm::vec4& colour)
{
    for (int i = 0; i < segments; ++i) {
        // The end angle is computed with the same formula as the next segment's start, so
        // neighbouring sides meet. Zero or fewer segments add nothing.
        const float a0 = glm::two_pi<float>() * i / segments, a1 = glm::two_pi<float>() * (i + 1) / segments;
        const glm::vec3 d0 { std::sin(a0), 0, std::cos(a0) }, d1 { std::sin(a1), 0, std::cos(a1) };
        const glm::vec3 p0 = base + d0 * radius, p1 = base + d1 * radius;
        const glm::vec3 up { 0, height, 0 };
        // The sum of the two edge directions points through the middle of the side, giving one
        // flat normal per segment.
        Quad(p0, p1, p1 + up, p0 + up, glm::normalize(d0 + d1), colour);
        Triangle(base + up, p0 + up, p1 + up, { 0, 1, 0 }, colour);
    }
}

void CityMeshBuilder::Cone(const glm::vec3& base, float radius, float height, int segments, const glm::vec4& colour)
{
    const glm::vec3 tip = base + glm::vec3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * i / segments, a1 = glm::two_pi<float>() * (i + 1) / segments;
        const glm::vec3 d0 { std::sin(a0), 0, std::cos(a0) }, d1 { std::sin(a1), 0, std::cos(a1) };
        const glm::vec3 out = glm::normalize(d0 + d1);
        // Height goes outward and radius upward, at right angles to a line from rim to tip: for
        // radius 3 and height 4 that line is (-3, 4) and the normal (4, 3).
        Triangle(base + d0 * radius, base + d1 * radius, tip, glm::normalize(out * height + glm::vec3(0, radius, 0)),
            colour);
    }
}

bool CityMeshBuilder::Empty() const { return mesh->indices.empty(); }

size_t CityMeshBuilder::VertexCount() const { return mesh->positions.size(); }

std::shared_ptr<engine::Mesh> CityMeshBuilder::Finish(std::string name)
{
    std::shared_ptr<engine::Mesh> done = std::move(mesh);
    done->name = std::move(name);
    done->MarkChanged();
    // The move left the pointer null, and every other method dereferences it. The new mesh has
    // nothing reserved, so its lists grow from the first face on.
    mesh = std::make_shared<engine::Mesh>();
    return done;
}

} // namespace game
