/*
 * Generates the meshes of simple solids, strips and a gauge face. Each generator fills a local
 * Builder with vertices, joins them by index and returns the mesh through Finish. The builder's
 * colour is stamped on a vertex as it is added, so it has to be set first. Winding is settled in
 * one place, Builder::Triangle, from the vertex normals: a generator has to get its normals right
 * but may list corners in either direction. Ribbon, Prism and Dial return a mesh without
 * triangles, not null, for input they cannot draw.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/Math.h"

namespace engine {

namespace {
/// Collects vertices and triangles; triangles are turned to face along the normals of their
/// vertices, so every generator winds the same way.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    glm::vec4 color { 1.0f };

    // The four arrays grow together, so the returned index names the same vertex in each of them.
    uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv)
    {
        mesh->positions.push_back(position);
        mesh->normals.push_back(normal);
        mesh->uvs.push_back(uv);
        mesh->colors.push_back(color);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        const auto& p = mesh->positions;
        // The cross product is twice the triangle's area long, so the squared test below drops
        // areas under 5e-10. Only the sign of the later dot product counts, so the summed normals
        // need not have unit length; swapping b and c reverses the facing.
        glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(face, face) < 1e-18f) return; // degenerate (a sphere's pole)
        glm::vec3 normal = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
        if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), { a, b, c });
    }
    // The corners go round the outline in either direction, and a-c is the shared diagonal. When
    // two neighbouring corners coincide, one triangle has no area and is dropped while the other
    // still fills the shape.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(const char* name)
    {
        mesh->name = name;
        mesh->MarkChanged();
        return mesh;
    }
};

/// Grid of a face: `axes` picks the face's in-plane axes, `coords` the sample positions along them.
void FaceGrid(Builder& builder, const glm::vec3& normal, const glm::vec3& right, const glm::vec3& up,
    const std::vector<float>& rightCoords, const std::vector<float>& upCoords, float faceOffset,
    const std::function<void(glm::vec3&, glm::vec3&)>& shape)
{
    // The builder may already hold other faces, so the indices of this grid start after them.
    uint32_t first = static_cast<uint32_t>(builder.mesh->positions.size());
    size_t columns = rightCoords.size();
    float r0 = rightCoords.front(), r1 = rightCoords.back();
    float u0 = upCoords.front(), u1 = upCoords.back();
    for (float v : upCoords)
        for (float u : rightCoords) {
            glm::vec3 position = normal * faceOffset + right * u + up * v;
            glm::vec3 n = normal;
            // The callback may move the point and turn its normal. The texture coordinates below
            // still come from the unshaped u and v, so they run from 0 to 1 across the flat grid.
            if (shape) shape(position, n);
            builder.Vertex(position, n, { (u - r0) / (r1 - r0), (v - u0) / (u1 - u0) });
        }
    for (size_t row = 0; row + 1 < upCoords.size(); ++row)
        for (size_t column = 0; column + 1 < columns; ++column) {
            // Vertices were added row by row, so a step up is `columns` further on: with 3
            // columns, row 1, column 2 is first + 5.
            auto at = [&](size_t r, size_t c) { return first + static_cast<uint32_t>(r * columns + c); };
            builder.Quad(at(row, column), at(row, column + 1), at(row + 1, column + 1), at(row + 1, column));
        }
}

// Gives steps + 1 values with both ends included: Even(-2, 2, 4) is -2, -1, 0, 1, 2. `steps` must
// be at least 1, as it is the divisor.
std::vector<float> Even(float from, float to, int steps)
{
    std::vector<float> values;
    for (int i = 0; i <= steps; ++i)
        values.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
    return values;
}

// The vectors give the face's direction and the axis numbers index the half size: the face along
// -x is offset by half[0], runs half[2] to each side along z and half[1] along y.
struct Face {
    glm::vec3 normal, right, up;
    int normalAxis, rightAxis, upAxis;
};
// Each face's right and up as seen from outside (left-handed: cross(right, up) = -normal).
const Face kFaces[6] = {
    { { 0, 0, -1 }, { 1, 0, 0 }, { 0, 1, 0 }, 2, 0, 1 },
    { { 0, 0, 1 }, { -1, 0, 0 }, { 0, 1, 0 }, 2, 0, 1 },
    { { 1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 }, 0, 2, 1 },
    { { -1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 }, 0, 2, 1 },
    { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 1 }, 1, 0, 2 },
    { { 0, -1, 0 }, { 1, 0, 0 }, { 0, 0, -1 }, 1, 0, 2 },
};
} // namespace

// The faces share no vertices, because each corner needs three different normals for the edges to
// look sharp: 24 vertices and 12 triangles. A negative size counts as its absolute value.
std::shared_ptr<Mesh> Primitives::Box(const glm::vec3& size, const glm::vec4& color)
{
    Builder builder;
    builder.color = color;
    glm::vec3 half = glm::abs(size) * 0.5f;
    for (const Face& face : kFaces)
        FaceGrid(builder, face.normal, face.right, face.up, { -half[face.rightAxis], half[face.rightAxis] },
            { -half[face.upAxis], half[face.upAxis] }, half[face.normalAxis], nullptr);
    return builder.Finish("Box");
}

// Lies in the xz plane facing +y; size.y is the extent along z. The segments count per side, so 4
// of them give 25 vertices and 32 triangles.
std::shared_ptr<Mesh> Primitives::Plane(const glm::vec2& size, int segments, const glm::vec4& color)
{
    Builder builder;
    builder.color = color;
    segments = std::max(1, segments);
    glm::vec2 half = glm::abs(size) * 0.5f;
    FaceGrid(builder, { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 1 }, Even(-half.x, half.x, segments),
        Even(-half.y, half.y, segments), 0.0f, nullptr);
    return builder.Finish("Plane");
}

std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments, const glm::vec4& color)
{
    Builder builder;
    builder.color = color;
    segments = std::max(3, segments);
    float half = height * 0.5f;
    std::vector<uint32_t> bottom, top;
    // The loop runs to i == segments, so the first column is repeated at the seam. The two copies
    // share a position but have u = 0 and u = 1; with a single copy the last quad would run the
    // texture backwards over the whole width.
    for (int i = 0; i <= segments; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(segments);
        float angle = u * 2.0f * Math::kPi;
        glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
        bottom.push_back(builder.Vertex(out * radius - glm::vec3(0, half, 0), out, { u, 0.0f }));
        top.push_back(builder.Vertex(out * radius + glm::vec3(0, half, 0), out, { u, 1.0f }));
    }
    for (int i = 0; i < segments; ++i)
        builder.Quad(bottom[i], bottom[i + 1], top[i + 1], top[i]);
    // The caps have their own rim vertices, since their normals point along y while those of the
    // wall point outwards. Both caps list the rim in the same order, and Triangle turns the top
    // one over.
    for (float side : { -1.0f, 1.0f }) {
        glm::vec3 normal(0.0f, side, 0.0f);
        uint32_t center = builder.Vertex(normal * half, normal, { 0.5f, 0.5f });
        std::vector<uint32_t> rim;
        for (int i = 0; i <= segments; ++i) {
            float angle = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * Math::kPi;
            glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
            rim.push_back(
                builder.Vertex(out * radius + normal * half, normal, { 0.5f + out.x * 0.5f, 0.5f + out.z * 0.5f }));
        }
        for (int i = 0; i < segments; ++i)
            builder.Triangle(center, rim[i], rim[i + 1]);
    }
    return builder.Finish("Cylinder");
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, const glm::vec4& color)
{
    Builder builder;
    builder.color = color;
    segments = std::max(3, segments);
    // Half as many rings as segments keeps the steps about equally large both ways: 16 segments
    // give 8 rings of 22.5 degrees each.
    int rings = std::max(2, segments / 2);
    std::vector<uint32_t> grid;
    for (int ring = 0; ring <= rings; ++ring) {
        float v = static_cast<float>(ring) / static_cast<float>(rings);
        float polar = v * Math::kPi;
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            float azimuth = u * 2.0f * Math::kPi;
            // polar runs from 0 at the bottom to pi at the top, hence the minus before the cosine:
            // v = 0 is the point at -radius on y. On a unit sphere the position is also the
            // normal.
            glm::vec3 out(std::sin(polar) * std::cos(azimuth), -std::cos(polar), std::sin(polar) * std::sin(azimuth));
            grid.push_back(builder.Vertex(out * radius, out, { u, v }));
        }
    }
    size_t columns = static_cast<size_t>(segments) + 1;
    // In the first ring the columns all sit on the bottom pole, as sin(0) is 0. One triangle of
    // each quad there has no area and is dropped, which leaves a fan.
    for (size_t ring = 0; ring < static_cast<size_t>(rings); ++ring)
        for (size_t i = 0; i < static_cast<size_t>(segments); ++i)
            builder.Quad(grid[ring * columns + i], grid[ring * columns + i + 1], grid[(ring + 1) * columns + i + 1],
                grid[(ring + 1) * columns + i]);
    return builder.Finish("Sphere");
}

std::shared_ptr<Mesh> Primitives::RoundedBox(const glm::vec3& size, float radius, int segments, const glm::vec4& color)
{
    Builder builder;
    builder.color = color;
    glm::vec3 half = glm::abs(size) * 0.5f;
    // Above the smallest half extent the inner box would get negative sides, and the clamp in
    // `round` would have its bounds crossed.
    radius = Math::Clamp(radius, 0.0f, std::min({ half.x, half.y, half.z }));
    segments = std::max(1, segments);
    glm::vec3 inner = half - glm::vec3(radius);
    // Samples along an axis: the rounding at each end in `segments` steps, the flat middle in one.
    auto coords = [&](int axis) {
        std::vector<float> values;
        // With half 1, radius 0.25 and 2 segments the samples are -1, -0.875, -0.75, 0.75, 0.875,
        // 1. The test in the second loop drops a sample that repeats the last one, as happens at 0
        // when the radius equals the half extent.
        for (int j = 0; j <= segments; ++j)
            values.push_back(-half[axis] + radius * static_cast<float>(j) / static_cast<float>(segments));
        for (int j = 0; j <= segments; ++j) {
            float value = inner[axis] + radius * static_cast<float>(j) / static_cast<float>(segments);
            if (value > values.back() + 1e-6f) values.push_back(value);
        }
        return values;
    };
    // Each cube surface point moves onto the rounding around the inner box.
    auto round = [&](glm::vec3& position, glm::vec3& normal) {
        // The nearest point of the inner box is the centre of the rounding. With half 1 and radius
        // 0.25, the edge point (1, 1, 0) has its core at (0.75, 0.75, 0) and moves to about
        // (0.927, 0.927, 0) with a diagonal normal. On the flat part `out` is the face normal
        // times the radius, so the point stays. Two faces that meet at an edge compute the same
        // position and normal there, so the shading runs on without shared vertices.
        glm::vec3 core = glm::clamp(position, -inner, inner);
        glm::vec3 out = position - core;
        float length = glm::length(out);
        // With a radius of 0 the point lies on its core and has no direction of its own, so it
        // keeps the face normal.
        if (length > 1e-6f) normal = out / length;
        position = core + normal * radius;
    };
    for (const Face& face : kFaces)
        FaceGrid(builder, face.normal, face.right, face.up, coords(face.rightAxis), coords(face.upAxis),
            half[face.normalAxis], round);
    return builder.Finish("RoundedBox");
}

std::shared_ptr<Mesh> Primitives::Ribbon(
    const std::vector<glm::vec3>& points, float width, float uvLength, const glm::vec3& up, const glm::vec4& color)
{
    Builder builder;
    builder.color = color;
    if (points.size() < 2) return builder.Finish("Ribbon");
    if (uvLength <= 0.0f) uvLength = 1.0f;
    float travelled = 0.0f;
    glm::vec3 lastRight(1.0f, 0.0f, 0.0f);
    std::vector<uint32_t> left, right;
    for (size_t i = 0; i < points.size(); ++i) {
        // Distance is measured along the points, so the texture does not stretch where they are
        // far apart: points 3 m apart with a uvLength of 2 get v = 0, 1.5, 3.
        if (i > 0) travelled += glm::distance(points[i], points[i - 1]);
        // The direction at a point runs from its predecessor to its successor, which turns the
        // cross-section halfway through a bend. The two ends have one neighbour and use that
        // segment alone.
        glm::vec3 ahead = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        // With `up` along +y and a line along +z this gives +x, and the cross product of ahead and
        // sideways further down gives +y again. On a slope that normal tilts with the line instead
        // of staying at `up`.
        glm::vec3 side = glm::cross(up, ahead);
        float length = glm::length(side);
        // A point doubled or a line along `up` keeps the previous sideways direction.
        glm::vec3 sideways = length > 1e-6f ? side / length : lastRight;
        lastRight = sideways;
        glm::vec3 normal = glm::cross(ahead, sideways);
        float normalLength = glm::length(normal);
        normal = normalLength > 1e-6f ? normal / normalLength : glm::normalize(up);
        float v = travelled / uvLength;
        left.push_back(builder.Vertex(points[i] - sideways * (width * 0.5f), normal, { 0.0f, v }));
        right.push_back(builder.Vertex(points[i] + sideways * (width * 0.5f), normal, { 1.0f, v }));
    }
    for (size_t i = 0; i + 1 < points.size(); ++i)
        builder.Quad(left[i], right[i], right[i + 1], left[i + 1]);
    return builder.Finish("Ribbon");
}

namespace {

/// The profile as (z, y) corners wound anticlockwise when z points right and y up; empty when
/// it has under three corners, no area or a reflex corner.
std::vector<glm::vec2> ConvexProfile(const std::vector<glm::vec2>& profile)
{
    std::vector<glm::vec2> corners;
    // Repeated corners have to go first: an edge without length has no direction, and EdgeNormal
    // could not normalise it. The loop below does the same for a profile that closes by repeating
    // its first corner.
    for (const glm::vec2& point : profile)
        if (corners.empty() || glm::distance(point, corners.back()) > 1e-5f) corners.push_back(point);
    while (corners.size() > 1 && glm::distance(corners.front(), corners.back()) <= 1e-5f)
        corners.pop_back();
    if (corners.size() < 3) return {};
    float area = 0.0f;
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::vec2& a = corners[i];
        const glm::vec2& b = corners[(i + 1) % corners.size()];
        // The sum is twice the signed area, positive for anticlockwise corners. The unit square
        // (0,0), (1,0), (1,1), (0,1) adds up to 2; listed the other way round it gives -2 and is
        // reversed.
        area += a.x * b.y - b.x * a.y;
    }
    if (std::abs(area) < 1e-8f) return {};
    if (area < 0.0f) std::reverse(corners.begin(), corners.end());
    for (size_t i = 0; i < corners.size(); ++i) {
        glm::vec2 in = corners[i] - corners[(i + corners.size() - 1) % corners.size()];
        glm::vec2 out = corners[(i + 1) % corners.size()] - corners[i];
        // On an anticlockwise outline a left turn has a positive cross product. A corner on a
        // straight edge gives about 0 and is kept; a clear right turn rejects the whole profile.
        if (in.x * out.y - in.y * out.x < -1e-6f) return {};
    }
    return corners;
}

/// Outward normal of the edge from `a` to `b` of an anticlockwise profile.
glm::vec2 EdgeNormal(const glm::vec2& a, const glm::vec2& b)
{
    glm::vec2 along = glm::normalize(b - a);
    // Turns the direction a quarter clockwise: the bottom edge of an anticlockwise square runs
    // along (1, 0) and gets (0, -1). The points must differ.
    return { along.y, -along.x };
}

/// The profile moved inwards by `inset`, each corner along its mitre.
std::vector<glm::vec2> Inset(const std::vector<glm::vec2>& corners, float inset)
{
    std::vector<glm::vec2> moved(corners.size());
    size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 before = EdgeNormal(corners[(i + n - 1) % n], corners[i]);
        glm::vec2 after = EdgeNormal(corners[i], corners[(i + 1) % n]);
        glm::vec2 mitre = before + after;
        // Opposite normals cancel out and leave no mitre direction, so the normal of the following
        // edge stands in.
        mitre = glm::dot(mitre, mitre) > 1e-12f ? glm::normalize(mitre) : after;
        // Dividing by the cosine between mitre and edge normal moves both edges by the full inset.
        // At the corner (1, 0) of the unit square, with an inset of 0.1, the cosine is 0.707, the
        // shift 0.141, and the corner lands on (0.9, 0.1). The floor of 0.2 limits the shift at a
        // sharp tip to five times the inset.
        moved[i] = corners[i] - mitre * (inset / std::max(glm::dot(mitre, after), 0.2f));
    }
    return moved;
}

/// Radius of the largest circle about the centroid that stays inside the profile.
float InnerRadius(const std::vector<glm::vec2>& corners, const glm::vec2& centre)
{
    float radius = std::numeric_limits<float>::max();
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::vec2& a = corners[i];
        glm::vec2 normal = EdgeNormal(a, corners[(i + 1) % corners.size()]);
        // The dot product is the distance from the centre to the line through the edge, positive
        // while the centre is on the inner side. A square of side 2 about its centre gives 1.
        radius = std::min(radius, glm::dot(a - centre, normal));
    }
    return std::max(radius, 0.0f);
}

} // namespace

std::shared_ptr<Mesh> Primitives::Prism(
    const std::vector<glm::vec2>& profile, float width, float radius, int segments, const glm::vec4& color)
{
    Builder builder;
    builder.color = color;
    std::vector<glm::vec2> corners = ConvexProfile(profile);
    if (corners.empty() || width <= 0.0f) return builder.Finish("Prism");
    glm::vec2 centre(0.0f);
    // The mean of the corners lies inside a convex outline, which is what the radius limit and the
    // outward test on the normals below build on.
    for (const glm::vec2& corner : corners)
        centre += corner / static_cast<float>(corners.size());
    // Half the width keeps the two rounded edges from overlapping in x, and nine tenths of the
    // inner radius stops the inset edges short of the centre. Without rounding the segment count
    // is 0, which leaves just the two end rings.
    radius = std::clamp(radius, 0.0f, std::min(width * 0.5f, InnerRadius(corners, centre) * 0.9f));
    segments = radius > 0.0f ? std::clamp(segments, 1, 16) : 0;

    // Rings of the profile from the left cap to the right one; the rounded edges shrink it.
    struct Ring {
        float x;
        std::vector<glm::vec2> corners;
    };
    std::vector<Ring> rings;
    rings.reserve(static_cast<size_t>(segments + 1) * 2);
    for (int side = -1; side <= 1; side += 2)
        for (int step = 0; step <= segments; ++step) {
            // The angle falls from 90 to 0 degrees on the left and rises again on the right, so
            // the rings come out in order of x. With width 2, radius 0.5 and 1 segment they lie at
            // -1, -0.5, 0.5 and 1, with insets 0.5, 0, 0 and 0.5.
            int k = side < 0 ? segments - step : step;
            float angle
                = segments > 0 ? glm::radians(90.0f) * static_cast<float>(k) / static_cast<float>(segments) : 0.0f;
            float x = static_cast<float>(side) * (width * 0.5f - radius + radius * std::sin(angle));
            rings.push_back({ x, Inset(corners, radius * (1.0f - std::cos(angle))) });
        }
    size_t n = corners.size();
    builder.mesh->positions.reserve(rings.size() * n * 4 + n * 2);
    // A profile corner holds z in its x and y in its y, so the two swap places on the way into
    // space.
    auto at = [](const Ring& ring, size_t i) { return glm::vec3(ring.x, ring.corners[i].y, ring.corners[i].x); };
    glm::vec3 middle(0.0f, centre.y, centre.x);
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        if (std::abs(rings[r + 1].x - rings[r].x) < 1e-6f) continue; // the flat middle joins at x = 0
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            glm::vec3 a = at(rings[r], i), b = at(rings[r], j), c = at(rings[r + 1], j), d = at(rings[r + 1], i);
            // The cross product of the diagonals gives one normal for the quad even when one of
            // its edges has shrunk to a point. A quad without area is left out, as its normal
            // could not be normalised.
            glm::vec3 normal = glm::cross(c - a, d - b);
            if (glm::dot(normal, normal) < 1e-14f) continue;
            normal = glm::normalize(normal);
            // The sign of the cross product is not relied on: the normal is turned to point away
            // from the middle of the prism, and Triangle then winds the quad to match.
            if (glm::dot(normal, (a + b + c + d) * 0.25f - middle) < 0.0f) normal = -normal;
            // Planar texture coordinates: across the width on the front and back, along z on the sides.
            auto uv = [&](const glm::vec3& p) { return glm::vec2(std::abs(normal.z) > 0.7f ? p.x : p.z, p.y); };
            // Each quad has its own four vertices, so the rounding is shaded in flat facets. C++
            // leaves the order in which these Vertex calls run open; the order in the arrays may
            // differ, but each corner still gets its own index.
            builder.Quad(builder.Vertex(a, normal, uv(a)), builder.Vertex(b, normal, uv(b)),
                builder.Vertex(c, normal, uv(c)), builder.Vertex(d, normal, uv(d)));
        }
    }
    // The end caps use the outermost rings, already inset by the radius. A fan from the first
    // corner covers them only because the outline is convex.
    for (const Ring* cap : { &rings.front(), &rings.back() }) {
        glm::vec3 normal(cap->x < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
        uint32_t first = static_cast<uint32_t>(builder.mesh->positions.size());
        for (size_t i = 0; i < n; ++i)
            builder.Vertex(at(*cap, i), normal, cap->corners[i]);
        for (size_t i = 1; i + 1 < n; ++i)
            builder.Triangle(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1));
    }
    return builder.Finish("Prism");
}

namespace {

/// Seven-segment digits: bits a (top), b (top right), c (bottom right), d (bottom),
/// e (bottom left), f (top left), g (middle).
constexpr uint8_t kDigitSegments[10] = { 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f };

// Adds a quad in the plane at z, facing -z. The x and y of each corner also serve as its texture
// coordinates, so these are not limited to 0..1.
void FlatQuad(Builder& builder, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d, float z)
{
    const glm::vec3 normal(0.0f, 0.0f, -1.0f);
    builder.Quad(builder.Vertex({ a, z }, normal, a), builder.Vertex({ b, z }, normal, b),
        builder.Vertex({ c, z }, normal, c), builder.Vertex({ d, z }, normal, d));
}

// Draws a straight stroke, widened by half the thickness to each side of the line. A line without
// length is skipped because it has no direction to normalise.
void Bar(Builder& builder, const glm::vec2& from, const glm::vec2& to, float thickness, float z)
{
    glm::vec2 along = to - from;
    if (glm::dot(along, along) < 1e-12f) return;
    glm::vec2 side = glm::normalize(glm::vec2(-along.y, along.x)) * (thickness * 0.5f);
    FlatQuad(builder, from - side, to - side, to + side, from + side, z);
}

void Number(Builder& builder, int value, const glm::vec2& centre, float height, float z)
{
    std::string digits = std::to_string(value);
    // Sizes scale with the height, and the text is centred by its full width. At height 1, three
    // digits take 3 * 0.55 + 2 * 0.25 = 2.15, so the first starts 1.075 left of the centre.
    float cell = height * 0.55f, gap = height * 0.25f, thickness = height * 0.14f;
    float total = static_cast<float>(digits.size()) * cell + static_cast<float>(digits.size() - 1) * gap;
    float left = centre.x - total * 0.5f;
    for (char digit : digits) {
        if (digit < '0' || digit > '9') {
            left += cell + gap;
            continue;
        }
        uint8_t bits = kDigitSegments[digit - '0'];
        float x0 = left, x1 = left + cell, y0 = centre.y - height * 0.5f, y1 = centre.y + height * 0.5f;
        float ym = centre.y;
        // Entry s is the stroke for bit s, so the order here must match that of the bits in
        // kDigitSegments.
        const std::pair<glm::vec2, glm::vec2> segmentLines[7] = { { { x0, y1 }, { x1, y1 } },
            { { x1, y1 }, { x1, ym } }, { { x1, ym }, { x1, y0 } }, { { x0, y0 }, { x1, y0 } },
            { { x0, ym }, { x0, y0 } }, { { x0, y1 }, { x0, ym } }, { { x0, ym }, { x1, ym } } };
        for (int s = 0; s < 7; ++s)
            if (bits & (1u << s)) {
                // Each stroke is longer by half its thickness at both ends, so that strokes
                // meeting at a corner fill it instead of leaving a notch.
                glm::vec2 along = glm::normalize(segmentLines[s].second - segmentLines[s].first) * (thickness * 0.5f);
                Bar(builder, segmentLines[s].first - along, segmentLines[s].second + along, thickness, z);
            }
        left += cell + gap;
    }
}

} // namespace

std::shared_ptr<Mesh> Primitives::Dial(float diameter, const glm::vec2& arcDegrees, const glm::vec2& values, int marks,
    const glm::vec4& faceColor, const glm::vec4& markColor)
{
    Builder builder;
    float radius = diameter * 0.5f;
    if (radius <= 0.0f) return builder.Finish("Dial");
    builder.mesh->positions.reserve(512);
    const glm::vec3 normal(0.0f, 0.0f, -1.0f);
    const int rim = 48;
    // The face lies at z = 0 and is viewed from -z, so marks at this depth sit just in front of it
    // and do not compete with it in the depth test.
    const float front = -0.001f;
    auto on = [](float angle, float r) { return glm::vec2(std::cos(angle), std::sin(angle)) * r; };
    builder.color = faceColor;
    float span = std::abs(arcDegrees.y - arcDegrees.x);
    if (span < 180.0f) {
        // A short scale (a long needle sweeping a few degrees) gets a fan under its marks only.
        float from = glm::radians(90.0f + std::min(arcDegrees.x, arcDegrees.y) - 8.0f);
        float to = glm::radians(90.0f + std::max(arcDegrees.x, arcDegrees.y) + 8.0f);
        int steps = std::max(4, static_cast<int>(std::ceil((span + 16.0f) / 4.0f)));
        for (int i = 0; i < steps; ++i) {
            float a0 = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps));
            float a1 = glm::mix(from, to, static_cast<float>(i + 1) / static_cast<float>(steps));
            FlatQuad(builder, on(a0, radius * 0.3f), on(a1, radius * 0.3f), on(a1, radius), on(a0, radius), 0.0f);
        }
    } else {
        uint32_t hub = builder.Vertex({ 0.0f, 0.0f, 0.0f }, normal, { 0.5f, 0.5f });
        for (int i = 0; i <= rim; ++i) {
            glm::vec2 point = on(glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(rim), radius);
            builder.Vertex({ point, 0.0f }, normal, point / diameter + 0.5f);
            // Rim point i has the index hub + 1 + i, so this joins the hub to the previous point
            // and the one just added. Point 0 has no predecessor yet, and the last point repeats
            // it to close the disc.
            if (i > 0) builder.Triangle(hub, hub + static_cast<uint32_t>(i), hub + static_cast<uint32_t>(i + 1));
        }
        // From here on vertices take the mark colour; the disc already has its own. The ring
        // covers the outer 5 percent of the radius.
        builder.color = markColor;
        for (int i = 0; i < rim; ++i) {
            float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(rim);
            float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(rim);
            FlatQuad(builder, on(a0, radius * 0.95f), on(a1, radius * 0.95f), on(a1, radius), on(a0, radius), front);
        }
    }
    builder.color = markColor;
    // The scale needs a first and a last mark, and the steps below divide by marks - 1.
    marks = std::max(marks, 2);
    // Anticlockwise from up, seen from the front (from -z, with x to the viewer's right).
    auto direction = [](float degrees) {
        float angle = glm::radians(degrees);
        // The same direction as `on` at degrees + 90: 0 is straight up and 90 points to the
        // viewer's left.
        return glm::vec2(-std::sin(angle), std::cos(angle));
    };
    for (int i = 0; i < marks; ++i) {
        // Angle and number share t, so they stay in step. Seven marks over 120 to -120 degrees
        // reading 0 to 120 put mark 1 at 80 degrees with the number 20.
        float t = static_cast<float>(i) / static_cast<float>(marks - 1);
        glm::vec2 toward = direction(glm::mix(arcDegrees.x, arcDegrees.y, t));
        Bar(builder, toward * (radius * 0.72f), toward * (radius * 0.9f), radius * 0.05f, front);
        float value = glm::mix(values.x, values.y, t);
        // The number is rounded to the nearest whole one: four marks from 0 to 100 read 0, 33, 67,
        // 100. On a short scale the digits are smaller, since neighbouring marks can lie close
        // together.
        Number(builder, static_cast<int>(std::lround(value)), toward * (radius * (span < 180.0f ? 0.55f : 0.5f)),
            radius * (span < 180.0f ? 0.09f : 0.17f), front);
        // A thinner, shorter stroke goes halfway to the next mark, so the last mark has none after
        // it.
        if (i + 1 < marks) {
            float half = (static_cast<float>(i) + 0.5f) / static_cast<float>(marks - 1);
            glm::vec2 minor = direction(glm::mix(arcDegrees.x, arcDegrees.y, half));
            Bar(builder, minor * (radius * 0.8f), minor * (radius * 0.9f), radius * 0.025f, front);
        }
    }
    return builder.Finish("Dial");
}

} // namespace engine
