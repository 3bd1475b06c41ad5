#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "platform/physics/Collider.h"

namespace engine {

/// A static triangle mesh (roads, terrain, buildings) in the object's local space. It is for
/// geometry without a body: under a Rigidbody it is left out of the body's shape (one log
/// line). A scene document gives `vertices` as [x, y, z] triples and `triangles` as vertex
/// indices, three per triangle; a mesh that breaks these rules is reported in one line when
/// the collider starts and collides with nothing.
class MeshCollider : public Collider {
public:
    void Reflect(Reflector& r) override;
    ShapeDesc Shape() const override;
    /// By the version alone, without taking a share of the triangles.
    bool ShapeIs(const ShapeDesc& built) const override;

    /// Replaces the mesh. A mesh whose triangle list is not a multiple of three or names a
    /// missing vertex is refused and the old one kept.
    [[nodiscard]] tl::expected<void, std::string> SetMesh(
        std::vector<glm::vec3> newVertices, std::vector<int32_t> newTriangles);
    const std::vector<glm::vec3>& vertices() const { return geometry->vertices; }
    const std::vector<int32_t>& triangles() const { return geometry->triangles; }

    /// Why `triangles` cannot index `vertices`, or nothing when it can.
    [[nodiscard]] static tl::expected<void, std::string> Check(
        const std::vector<glm::vec3>& vertices, const std::vector<int32_t>& triangles);

    void OnActivate() override;

private:
    /// The geometry to change: a fresh copy when a built shape shares it.
    MeshGeometry& Writable();

    /// Shared with the shape built over it (Bullet reads the triangles in place), so that the
    /// mesh is kept once.
    std::shared_ptr<MeshGeometry> geometry = std::make_shared<MeshGeometry>();
    uint64_t version = 0;
};

} // namespace engine
