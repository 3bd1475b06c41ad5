/*
 * Builds Bullet shapes from a ShapeDesc and a scale, and works out the volume of the convex ones.
 * Create takes its sizes from the desc's Scaled methods; for a mesh it runs MeshData and then
 * MeshShape, which can also be called one after the other to do the slow step elsewhere. Nothing
 * is kept between calls.
 */
#include "platform/physics/ShapeFactory.h"

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Bullet rounds the edges of boxes and capsule-like shapes by a margin; a small box keeps a
// margin in proportion so that it stays a box.
void FitMargin(btCollisionShape& shape, float smallestHalfExtent)
{
    // The margin is only ever lowered: a smallest half extent of 0.05 limits it to 0.01. A Bullet
    // box keeps its outer size when its margin changes.
    shape.setMargin(std::min(shape.getMargin(), smallestHalfExtent * 0.2f));
}

} // namespace

std::unique_ptr<btCollisionShape> ShapeFactory::Create(
    const ShapeDesc& desc, const glm::vec3& scale, std::unique_ptr<MeshShapeData>& meshData)
{
    switch (desc.kind) {
    case ShapeDesc::Kind::Box: {
        glm::vec3 half = desc.ScaledHalfExtents(scale);
        auto box = std::make_unique<btBoxShape>(BulletMath::ToBt(half));
        FitMargin(*box, std::min({ half.x, half.y, half.z }));
        return box;
    }
    case ShapeDesc::Kind::Sphere:
        return std::make_unique<btSphereShape>(desc.ScaledSphereRadius(scale));
    case ShapeDesc::Kind::Capsule: {
        float radius = 0.0f;
        float halfSegment = 0.0f;
        desc.ScaledCapsule(scale, radius, halfSegment);
        // The axis is clamped as in ScaledCapsule, so the sizes and the shape agree on it. Bullet
        // wants the length between the cap centres: radius 0.5 and height 2 give a halfSegment of
        // 0.5 and a length of 1.
        switch (std::clamp(desc.axis, 0, 2)) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, halfSegment * 2.0f);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, halfSegment * 2.0f);
        default:
            return std::make_unique<btCapsuleShape>(radius, halfSegment * 2.0f);
        }
    }
    case ShapeDesc::Kind::Mesh: {
        // Only a mesh writes meshData; for the other kinds it stays as the caller passed it.
        meshData = MeshData(desc, scale);
        return meshData ? MeshShape(*meshData) : nullptr;
    }
    }
    return nullptr;
}

std::unique_ptr<MeshShapeData> ShapeFactory::MeshData(const ShapeDesc& desc, const glm::vec3& scale)
{
    if (!desc.mesh || desc.mesh->triangles.size() < 3) return nullptr;
    return std::make_unique<MeshShapeData>(desc.mesh, scale);
}

std::unique_ptr<btCollisionShape> ShapeFactory::MeshShape(MeshShapeData& meshData)
{
    meshData.MeasureBounds();
    // The shape keeps a pointer to the interface and builds its tree in this constructor; the flag
    // asks for quantized, smaller tree nodes.
    return std::make_unique<btBvhTriangleMeshShape>(&meshData.Interface(), true);
}

float ShapeFactory::Volume(const btCollisionShape& shape)
{
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return 8.0f * half.x() * half.y() * half.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        float r = static_cast<const btSphereShape&>(shape).getRadius();
        return 4.0f / 3.0f * kPi * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        // The X and Z capsules derive from btCapsuleShape and report the same type, so one cast
        // serves all three. The half height leaves out the caps, which together add one full ball.
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        float r = capsule.getRadius();
        return kPi * r * r * (2.0f * capsule.getHalfHeight()) + 4.0f / 3.0f * kPi * r * r * r;
    }
    default:
        return 0.0f;
    }
}

} // namespace engine
