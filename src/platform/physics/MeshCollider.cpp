#include "platform/physics/MeshCollider.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(MeshCollider)

namespace {
// Versions are unique across colliders, so a shape built from one mesh is never taken for another.
uint64_t NextVersion()
{
    // Versions only need to differ within a run: meshes and shapes belong to one context.
    struct MeshVersions {
        uint64_t counter = 0;
    };
    return ++Context::Current().Get<MeshVersions>().counter;
}
} // namespace

void MeshCollider::Reflect(Reflector& r)
{
    Collider::Reflect(r);
    if (!r.WantsMeshData()) return;
    MeshGeometry& own = Writable();
    r.MeshData("vertices", own.vertices);
    r.MeshData("triangles", own.triangles);
}

MeshGeometry& MeshCollider::Writable()
{
    if (geometry.use_count() > 1) geometry = std::make_shared<MeshGeometry>(*geometry);
    return *geometry;
}

ShapeDesc MeshCollider::Shape() const
{
    ShapeDesc shape;
    shape.kind = ShapeDesc::Kind::Mesh;
    shape.mesh = geometry;
    shape.meshVersion = version;
    return shape;
}

bool MeshCollider::ShapeIs(const ShapeDesc& built) const
{
    // Shape() sets nothing else.
    return built.kind == ShapeDesc::Kind::Mesh && built.meshVersion == version && built.mesh != nullptr;
}

tl::expected<void, std::string> MeshCollider::Check(
    const std::vector<glm::vec3>& vertices, const std::vector<int32_t>& triangles)
{
    if (triangles.size() % 3 != 0)
        return tl::make_unexpected(
            fmt::format("{} triangle indices is not a whole number of triangles", triangles.size()));
    for (int32_t index : triangles)
        if (index < 0 || static_cast<size_t>(index) >= vertices.size())
            return tl::make_unexpected(
                fmt::format("triangle index {} is outside the {} vertices", index, vertices.size()));
    for (const glm::vec3& vertex : vertices)
        if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z))
            return tl::make_unexpected("a vertex is not a finite number");
    return {};
}

tl::expected<void, std::string> MeshCollider::SetMesh(
    std::vector<glm::vec3> newVertices, std::vector<int32_t> newTriangles)
{
    if (auto checked = Check(newVertices, newTriangles); !checked) return checked;
    // A shape built over the old mesh keeps that one until it is rebuilt.
    auto fresh = std::make_shared<MeshGeometry>();
    fresh->vertices = std::move(newVertices);
    fresh->triangles = std::move(newTriangles);
    geometry = std::move(fresh);
    version = NextVersion();
    return {};
}

void MeshCollider::OnActivate()
{
    // The document's mesh is checked once, when the collider first comes to life.
    if (version == 0) {
        if (auto checked = Check(geometry->vertices, geometry->triangles); !checked) {
            Log::Error(
                "physics: MeshCollider on '{}': {}; it collides with nothing", gameObject().Path(), checked.error());
            geometry = std::make_shared<MeshGeometry>();
        }
        version = NextVersion();
    }
    Collider::OnActivate();
}

} // namespace engine
