/*
 * Turns a collider's local geometry and its object's scale into scaled sizes and a world box. The
 * Scaled methods put one small floor under both the scale and the result, so zero or negative
 * input still yields positive radii and half extents. WorldBounds reuses them for spheres and
 * capsules, but sends box corners and mesh vertices through the full matrix, which also covers
 * shear.
 */
#include "platform/physics/ShapeDesc.h"

#include <algorithm>

#include "platform/scene/Transform.h"

namespace engine {

namespace {
constexpr float kMinScale = 1e-6f;

// A mirrored scale of -2 counts as 2, and 0 becomes kMinScale.
glm::vec3 AbsScale(const glm::vec3& scale) { return glm::max(glm::abs(scale), glm::vec3(kMinScale)); }
} // namespace

glm::vec3 ShapeDesc::ScaledHalfExtents(const glm::vec3& scale) const
{
    return glm::max(glm::abs(size) * AbsScale(scale) * 0.5f, glm::vec3(kMinScale));
}

float ShapeDesc::ScaledSphereRadius(const glm::vec3& scale) const
{
    glm::vec3 s = AbsScale(scale);
    return std::max(std::abs(radius) * std::max({ s.x, s.y, s.z }), kMinScale);
}

void ShapeDesc::ScaledCapsule(const glm::vec3& scale, float& scaledRadius, float& halfSegment) const
{
    glm::vec3 s = AbsScale(scale);
    int along = std::clamp(axis, 0, 2);
    float across = std::max(s[(along + 1) % 3], s[(along + 2) % 3]);
    scaledRadius = std::max(std::abs(radius) * across, kMinScale);
    // The total height is held to at least two radii. With radius 0.5, height 2 and scale (3, 1,
    // 1) along y, scaledRadius is 1.5, halfHeight is max(1, 1.5) and the segment shrinks to 0,
    // leaving a ball.
    float halfHeight = std::max(std::abs(height) * s[along] * 0.5f, scaledRadius);
    halfSegment = halfHeight - scaledRadius;
}

Bounds ShapeDesc::WorldBounds(const Transform& transform, const glm::vec3& center) const
{
    const glm::mat4& toWorld = transform.localToWorld();
    glm::vec3 scale = transform.lossyScale();
    glm::vec3 worldCenter = transform.TransformPoint(center);
    switch (kind) {
    case Kind::Box: {
        Bounds box { worldCenter, glm::vec3(0.0f) };
        glm::vec3 half = glm::abs(size) * 0.5f;
        // Bits 0, 1 and 2 of corner pick the sign on x, y and z: 5 gives +x, -y, +z.
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 local = center
                + glm::vec3(
                    corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z);
            box.Encapsulate(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
        }
        return box;
    }
    case Kind::Sphere:
        return { worldCenter, glm::vec3(ScaledSphereRadius(scale)) };
    case Kind::Capsule: {
        float scaledRadius = 0.0f;
        float halfSegment = 0.0f;
        ScaledCapsule(scale, scaledRadius, halfSegment);
        glm::vec3 localAxis(0.0f);
        localAxis[std::clamp(axis, 0, 2)] = 1.0f;
        glm::vec3 worldAxis = glm::normalize(transform.rotation() * localAxis);
        // A capsule is a ball swept along a segment, so its reach on each world axis is the
        // segment's projection plus the radius.
        glm::vec3 reach = glm::abs(worldAxis) * halfSegment + glm::vec3(scaledRadius);
        return { worldCenter, reach };
    }
    case Kind::Mesh: {
        if (!mesh || mesh->vertices.empty()) return { worldCenter, glm::vec3(0.0f) };
        glm::vec3 first(toWorld * glm::vec4(mesh->vertices.front(), 1.0f));
        // Starting from a real vertex keeps the object's origin from stretching the box.
        Bounds box { first, glm::vec3(0.0f) };
        for (const glm::vec3& vertex : mesh->vertices)
            box.Encapsulate(glm::vec3(toWorld * glm::vec4(vertex, 1.0f)));
        return box;
    }
    }
    return { worldCenter, glm::vec3(0.0f) };
}

} // namespace engine
