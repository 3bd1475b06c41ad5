#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Mesh;
class Reflector;

/// The compact description of a generated mesh, as a renderer's scene data:
///     "shape": { "kind": "box", "size": [2, 1, 4] }
/// Kinds: "" (none: the mesh is set by code), "box", "plane" (size x and z), "cylinder"
/// (size x = diameter, y = height), "sphere" (size x = diameter), "roundedBox" (with `radius`),
/// "ribbon" (along `points`, `width` wide, V advancing 1 per `uvLength` metres), "prism" (the
/// convex side profile of `points`, their z and y, extruded `size.x` wide with edges rounded by
/// `radius` in `segments` steps), "dial" (a gauge face `size.x` across in `color`, `marks`
/// numbered marks over `arc` reading `values`, in `markColor`).
struct MeshShape {
    /// Most steps round a shape: the game's roundest use 40. More are cut, with one line.
    static constexpr int32_t kMaxSegments = 128;
    /// Most points a ribbon or prism follows; the game's longest has 150.
    static constexpr size_t kMaxPoints = 4096;
    /// Most numbered marks on a dial; the game's have up to 8.
    static constexpr int32_t kMaxMarks = 100;

    std::string kind;
    glm::vec3 size { 1.0f };
    float radius = 0.1f; ///< corner rounding of a roundedBox, metres
    int32_t segments = 16;
    std::vector<glm::vec3> points;
    float width = 1.0f;
    float uvLength = 1.0f;
    glm::vec4 color { 1.0f }; ///< vertex colour
    /// Dial: degrees anticlockwise from up, seen from the front, of the first and last mark.
    glm::vec2 arc { 120.0f, -120.0f };
    glm::vec2 values { 0.0f, 120.0f }; ///< dial: the numbers at the first and last mark
    int32_t marks = 7; ///< dial: numbered marks, at least two
    glm::vec4 markColor { 0.95f, 0.95f, 0.9f, 1.0f }; ///< dial: marks and numbers

    void Reflect(Reflector& r);
    bool Empty() const { return kind.empty(); }
    /// The mesh, shared with every shape of the same description; null for an empty or
    /// unknown kind (an unknown kind logs one line). Counts past their bounds are cut, with one
    /// line each.
    std::shared_ptr<Mesh> Build(const std::string& where) const;
};

} // namespace engine
