#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"

namespace engine {

namespace {
/// Collects vertices and triangles; triangles are turned to face along the normals of their
/// vertices, so every generator winds the same way.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    glm::vec4 color { 1.0f };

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
        glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(face, face) < 1e-18f) return; // degenerate (a sphere's pole)
        glm::vec3 normal = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
        if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), { a, b, c });
    }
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
    uint32_t first = static_cast<uint32_t>(builder.mesh->positions.size());
    size_t columns = rightCoords.size();
    float r0 = rightCoords.front(), r1 = rightCoords.back();
    float u0 = upCoords.front(), u1 = upCoords.back();
    for (float v : upCoords)
        for (float u : rightCoords) {
            glm::vec3 position = normal * faceOffset + right * u + up * v;
            glm::vec3 n = normal;
            if (shape) shape(position, n);
            builder.Vertex(position, n, { (u - r0) / (r1 - r0), (v - u0) / (u1 - u0) });
        }
    for (size_t row = 0; row + 1 < upCoords.size(); ++row)
        for (size_t column = 0; column + 1 < columns; ++column) {
            auto at = [&](size_t r, size_t c) { return first + static_cast<uint32_t>(r * columns + c); };
            builder.Quad(at(row, column), at(row, column + 1), at(row + 1, column + 1), at(row + 1, column));
        }
}

std::vector<float> Even(float from, float to, int steps)
{
    std::vector<float> values;
    for (int i = 0; i <= steps; ++i)
        values.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
    return values;
}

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
    for (int i = 0; i <= segments; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(segments);
        float angle = u * 2.0f * Math::kPi;
        glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
        bottom.push_back(builder.Vertex(out * radius - glm::vec3(0, half, 0), out, { u, 0.0f }));
        top.push_back(builder.Vertex(out * radius + glm::vec3(0, half, 0), out, { u, 1.0f }));
    }
    for (int i = 0; i < segments; ++i)
        builder.Quad(bottom[i], bottom[i + 1], top[i + 1], top[i]);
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
    int rings = std::max(2, segments / 2);
    std::vector<uint32_t> grid;
    for (int ring = 0; ring <= rings; ++ring) {
        float v = static_cast<float>(ring) / static_cast<float>(rings);
        float polar = v * Math::kPi;
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            float azimuth = u * 2.0f * Math::kPi;
            glm::vec3 out(std::sin(polar) * std::cos(azimuth), -std::cos(polar), std::sin(polar) * std::sin(azimuth));
            grid.push_back(builder.Vertex(out * radius, out, { u, v }));
        }
    }
    size_t columns = static_cast<size_t>(segments) + 1;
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
    radius = Math::Clamp(radius, 0.0f, std::min({ half.x, half.y, half.z }));
    segments = std::max(1, segments);
    glm::vec3 inner = half - glm::vec3(radius);
    // Samples along an axis: the rounding at each end in `segments` steps, the flat middle in one.
    auto coords = [&](int axis) {
        std::vector<float> values;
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
        glm::vec3 core = glm::clamp(position, -inner, inner);
        glm::vec3 out = position - core;
        float length = glm::length(out);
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
        if (i > 0) travelled += glm::distance(points[i], points[i - 1]);
        glm::vec3 ahead = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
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

} // namespace engine
