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

    /// Replaces the mesh. A mesh whose triangle list is not a multiple of three or names a
    /// missing vertex is refused and the old one kept.
    [[nodiscard]] tl::expected<void, std::string> SetMesh(
        std::vector<glm::vec3> newVertices, std::vector<int32_t> newTriangles);
    const std::vector<glm::vec3>& vertices() const { return meshVertices; }
    const std::vector<int32_t>& triangles() const { return meshTriangles; }

    /// Why `triangles` cannot index `vertices`, or nothing when it can.
    [[nodiscard]] static tl::expected<void, std::string> Check(
        const std::vector<glm::vec3>& vertices, const std::vector<int32_t>& triangles);

    void OnActivate() override;

private:
    std::vector<glm::vec3> meshVertices;
    std::vector<int32_t> meshTriangles;
    uint64_t version = 0;
};

} // namespace engine
