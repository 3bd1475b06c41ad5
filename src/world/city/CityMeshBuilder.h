#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
}

namespace game {

/// Appends coloured faces to one mesh without allocating per face (the arrays are reserved and
/// grow geometrically). Texture coordinates are planar: metres along the face divided by
/// `uvScale`, so tiled textures keep their size on every face. In a headless run only positions
/// and triangles are kept.
class CityMeshBuilder {
public:
    explicit CityMeshBuilder(size_t reserveQuads = 256, float uvScale = 4.0f);
    ~CityMeshBuilder();

    /// A four-cornered face turned to face `normal` (the corners go round its edge).
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& normal,
        const glm::vec4& colour);
    /// The same face, seen from both sides (grass blades, fence mesh).
    void TwoSidedQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
        const glm::vec3& normal, const glm::vec4& colour);
    void Triangle(
        const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& normal, const glm::vec4& colour);
    /// An axis-aligned box; the bottom face only when asked (things that stand on the ground hide it).
    void Box(const glm::vec3& min, const glm::vec3& max, const glm::vec4& colour, bool bottom = false);
    /// A box turned `yawDegrees` about the vertical through its centre.
    void TurnedBox(const glm::vec3& centre, const glm::vec3& size, float yawDegrees, const glm::vec4& colour);
    /// A pitched roof on the rectangle (min.x, min.z)-(max.x, max.z) at height min.y, its ridge
    /// at max.y along the longer side.
    void GableRoof(const glm::vec3& min, const glm::vec3& max, const glm::vec4& colour);
    /// An upright cylinder (sides and top).
    void Cylinder(const glm::vec3& base, float radius, float height, int segments, const glm::vec4& colour);
    void Cone(const glm::vec3& base, float radius, float height, int segments, const glm::vec4& colour);

    bool Empty() const;
    size_t VertexCount() const;
    /// The mesh made so far.
    const engine::Mesh& Current() const { return *mesh; }
    /// The finished mesh (normals, bounds); the builder is empty afterwards.
    std::shared_ptr<engine::Mesh> Finish(std::string name);

private:
    void Reserve(size_t vertices, size_t indices);
    uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& colour);

    std::shared_ptr<engine::Mesh> mesh;
    float uvScale;
    /// False in a headless run, which draws nothing: only positions and triangles are made.
    bool drawData;
};

} // namespace game
