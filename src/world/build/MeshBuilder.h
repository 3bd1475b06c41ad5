#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/Mesh.h"

namespace game {

/// Appends simple solids and strips to one growing mesh, for the world's merged geometry (a
/// chunk of terrain, the trees of a section, a road). Vertices carry a colour; UVs are zero
/// unless given. In a headless run, which draws nothing, only positions and triangles are kept.
class MeshBuilder {
public:
    explicit MeshBuilder(size_t vertexReserve = 0, size_t indexReserve = 0);

    engine::Mesh& mesh() { return *target; }
    uint32_t VertexCount() const { return static_cast<uint32_t>(target->positions.size()); }
    bool Empty() const { return target->indices.empty(); }

    uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color,
        const glm::vec2& uv = glm::vec2(0.0f));
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    /// Two triangles a-b-c, a-c-d; counter-clockwise seen from the side the quad faces.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    /// A flat quad through four corners, facing where cross(b - a, c - a) points.
    void FlatQuad(
        const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec4& color);

    /// A box of `size` centred at `centre`, turned by `rotation`.
    void Box(const glm::vec3& centre, const glm::vec3& size, const glm::quat& rotation, const glm::vec4& color);
    /// A cone (or a frustum with `topRadius` > 0) standing on `base`, `sides` faces round, no bottom.
    void Cone(const glm::vec3& base, float radius, float topRadius, float height, int sides, const glm::vec4& color);
    /// A squashed, faceted lump (a rock) of `size` at `centre`, turned `yaw` degrees.
    void Lump(const glm::vec3& centre, const glm::vec3& size, float yaw, const glm::vec4& color);

    /// The mesh made so far (bounds computed); the builder starts afresh.
    std::shared_ptr<engine::Mesh> Finish(std::string name);

private:
    std::shared_ptr<engine::Mesh> target;
    /// False in a headless run: only positions and triangles are made (colliders and bounds).
    bool drawData = engine::Mesh::DrawDataWanted();
};

} // namespace game
