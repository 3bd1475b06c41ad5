/*
 * Turns a shape description from scene data into a mesh and hands the same mesh to equal
 * descriptions. Reflect binds the fields to their scene keys. Build cuts oversized counts, writes
 * the description out as a text key, looks that key up in a map kept by the current Context, and
 * calls the matching generator in Primitives on a miss. The map holds weak pointers, so a mesh
 * lives only while something outside the map owns it.
 */
#include "platform/render/MeshShape.h"

#include <map>

#include <fmt/format.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Reflector.h"

namespace engine {

void MeshShape::Reflect(Reflector& r)
{
    r.Field("kind", kind);
    r.Field("size", size);
    r.Field("radius", radius);
    r.Field("segments", segments);
    r.Field("points", points);
    r.Field("width", width);
    r.Field("uvLength", uvLength);
    r.Field("color", color);
    r.Field("arc", arc);
    r.Field("values", values);
    r.Field("marks", marks);
    r.Field("markColor", markColor);
}

std::shared_ptr<Mesh> MeshShape::Build(const std::string& where) const
{
    if (kind.empty()) return nullptr;
    // The work and memory grow with these counts, which come from the scene file.
    if (segments > kMaxSegments || points.size() > kMaxPoints || marks > kMaxMarks) {
        // The cut copy passes the test above, so the recursion goes one level deep. It also gets
        // the same key as a shape written with the limits themselves, and shares its mesh.
        MeshShape cut = *this;
        if (segments > kMaxSegments) {
            Log::Warn("render: {}: mesh shape segments {} is cut to {}", where, segments, kMaxSegments);
            cut.segments = kMaxSegments;
        }
        if (points.size() > kMaxPoints) {
            Log::Warn("render: {}: mesh shape has {} points; the first {} are used", where, points.size(), kMaxPoints);
            cut.points.resize(kMaxPoints);
        }
        if (marks > kMaxMarks) {
            Log::Warn("render: {}: dial marks {} is cut to {}", where, marks, kMaxMarks);
            cut.marks = kMaxMarks;
        }
        return cut.Build(where);
    }
    // A new field that changes the geometry has to join this key, or shapes that differ only in
    // that field would share one mesh.
    std::string key = fmt::format("{}|{},{},{}|{}|{}|{}|{}|{},{},{},{}", kind, size.x, size.y, size.z, radius, segments,
        width, uvLength, color.r, color.g, color.b, color.a);
    for (const glm::vec3& point : points)
        key += fmt::format("|{},{},{}", point.x, point.y, point.z);
    if (kind == "dial")
        key += fmt::format("|{},{}|{},{}|{}|{},{},{},{}", arc.x, arc.y, values.x, values.y, marks, markColor.r,
            markColor.g, markColor.b, markColor.a);
    // Many objects share a few shapes (crates, posts, poles): one mesh serves them all.
    struct SharedShapes {
        std::map<std::string, std::weak_ptr<Mesh>> meshes;
    };
    std::map<std::string, std::weak_ptr<Mesh>>& cache = Context::Current().Get<SharedShapes>().meshes;
    // lock() gives null once the last owner has let go; the mesh is then built again and its entry
    // overwritten below.
    if (auto it = cache.find(key); it != cache.end())
        if (auto cached = it->second.lock()) return cached;
    std::shared_ptr<Mesh> mesh;
    if (kind == "box")
        mesh = Primitives::Box(size, color);
    else if (kind == "plane")
        mesh = Primitives::Plane({ size.x, size.z }, segments, color);
    else if (kind == "cylinder")
        mesh = Primitives::Cylinder(size.x * 0.5f, size.y, segments, color);
    else if (kind == "sphere")
        mesh = Primitives::Sphere(size.x * 0.5f, segments, color);
    else if (kind == "roundedBox")
        mesh = Primitives::RoundedBox(size, radius, segments, color);
    else if (kind == "ribbon")
        mesh = Primitives::Ribbon(points, width, uvLength, glm::vec3(0, 1, 0), color);
    else if (kind == "prism") {
        // The profile takes z as its first coordinate and y as its second; the x of the points is
        // ignored, as the width comes from size.x.
        std::vector<glm::vec2> profile;
        profile.reserve(points.size());
        for (const glm::vec3& point : points)
            profile.emplace_back(point.z, point.y);
        mesh = Primitives::Prism(profile, size.x, radius, segments, color);
        // A rejected profile still gives a mesh, one without triangles. It is cached like the
        // others, so the warning returns only when the mesh is built anew.
        if (mesh->TriangleCount() == 0)
            Log::Warn("render: {}: prism profile is not a convex outline of three or more corners", where);
    } else if (kind == "dial")
        mesh = Primitives::Dial(size.x, arc, values, marks, color, markColor);
    else {
        Log::Warn("render: {}: mesh shape kind '{}' is unknown; the renderer draws nothing", where, kind);
        return nullptr;
    }
    cache[key] = mesh;
    return mesh;
}

} // namespace engine
