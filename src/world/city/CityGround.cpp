#include "world/city/CityGround.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "world/city/CityMeshes.h"

namespace game {

namespace {

using Kind = CityMaterials::Kind;
using Rect = CityPlan::Rect;

constexpr glm::vec3 kUp { 0, 1, 0 };
const glm::vec4 kWhite { 0.92f, 0.92f, 0.9f, 1.0f };
const glm::vec4 kYellow { 0.95f, 0.75f, 0.15f, 1.0f };

// A flat-topped rectangle of surface that follows the street profile along z.
void Surface(CityMeshBuilder& mesh, const CityPlan& plan, const Rect& r, float drop)
{
    const int steps = std::max(1, static_cast<int>(std::ceil(r.Size().y / 8.0f)));
    for (int i = 0; i < steps; ++i) {
        const float z0 = glm::mix(r.min.y, r.max.y, static_cast<float>(i) / steps);
        const float z1 = glm::mix(r.min.y, r.max.y, static_cast<float>(i + 1) / steps);
        const float y0 = plan.Height(z0) - drop, y1 = plan.Height(z1) - drop;
        mesh.Quad(
            { r.min.x, y0, z0 }, { r.min.x, y1, z1 }, { r.max.x, y1, z1 }, { r.max.x, y0, z0 }, kUp, glm::vec4(1.0f));
    }
}

// A flat painted rectangle turned about its centre, just above the surface.
void Mark(CityMeshBuilder& mesh, glm::vec2 centre, glm::vec2 size, float yaw, float y, const glm::vec4& colour = kWhite)
{
    const glm::quat turn = engine::Math::Euler(0.0f, yaw, 0.0f);
    auto corner = [&](float x, float z) {
        glm::vec3 p = turn * glm::vec3(x * size.x * 0.5f, 0.0f, z * size.y * 0.5f);
        return glm::vec3(centre.x + p.x, y, centre.y + p.z);
    };
    mesh.Quad(corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1), kUp, colour);
}

bool Open(const Rect& piece, const std::vector<Rect>& others)
{
    return std::none_of(others.begin(), others.end(), [&](const Rect& o) { return piece.Overlaps(o); });
}

// Pavements with their kerbs along both sides of a street, broken where other surfaces join.
void Pavements(
    CityMeshBuilder& mesh, const CityPlan& plan, const CityPlan::Street& street, const std::vector<Rect>& joins)
{
    const float step = 2.0f;
    const glm::vec4 kerbColour { 0.75f, 0.74f, 0.72f, 1.0f };
    for (float side : { -1.0f, 1.0f }) {
        const float from = street.alongZ ? street.area.min.y : street.area.min.x;
        const float to = street.alongZ ? street.area.max.y : street.area.max.x;
        auto piece = [&](float a, float b) {
            if (street.alongZ) {
                const float x0 = side > 0 ? street.area.max.x : street.area.min.x - street.sidewalk;
                return Rect { { x0, a }, { x0 + street.sidewalk, b } };
            }
            const float z0 = side > 0 ? street.area.max.y : street.area.min.y - street.sidewalk;
            return Rect { { a, z0 }, { b, z0 + street.sidewalk } };
        };
        float runStart = -1.0f;
        for (float t = from;; t += step) {
            const bool inside = t + step <= to + 1e-3f;
            const bool open = inside && Open(piece(t, t + step).Grown(-0.01f), joins);
            if (open && runStart < 0.0f) runStart = t;
            if ((!open || !inside) && runStart >= 0.0f) {
                Rect run = piece(runStart, t);
                const float mid = run.Centre().y;
                mesh.Box({ run.min.x, plan.Height(mid) - 0.4f, run.min.y },
                    { run.max.x, plan.Height(mid) + CityGround::kKerb, run.max.y }, kerbColour);
                runStart = -1.0f;
            }
            if (!inside) break;
        }
    }
}

} // namespace

engine::GameObject* CityGround::Build(engine::Scene& scene, const CityPlan& plan, engine::GameObject* ground)
{
    engine::GameObject* root = scene.CreateObject(plan.name + "Streets", ground);
    root->transform().SetPositionAndRotation({ plan.origin.x, 0.0f, plan.origin.z }, plan.rotation);
    const int roadLayer = std::max(0, engine::Layers::NameToLayer("Road"));

    CityMeshes meshes;
    CityMeshBuilder& asphalt = meshes[Kind::Asphalt];
    CityMeshBuilder& concrete = meshes[Kind::Concrete];
    CityMeshBuilder& paint = meshes[Kind::Paint];

    // The main street runs through the layout's own points, so it ends on the gate node's height.
    const std::vector<glm::vec3>& line = plan.mainStreet;
    const float hw = CityPlan::kMainHalfWidth;
    for (size_t i = 1; i < line.size(); ++i) {
        const glm::vec3 a = line[i - 1], b = line[i];
        glm::vec3 along = b - a;
        glm::vec3 across = glm::normalize(glm::vec3(along.z, 0.0f, -along.x)) * hw;
        if (glm::dot(across, glm::vec3(1, 0, 0)) < 0.0f) across = -across;
        asphalt.Quad(a - across, b - across, b + across, a + across, kUp, glm::vec4(1.0f));
    }
    for (size_t i = 1; i < plan.streets.size(); ++i)
        Surface(asphalt, plan, plan.streets[i].area, plan.streets[i].alongZ ? kSideDrop * 0.5f : kSideDrop);

    // Pavements keep off every surface that joins their street.
    std::vector<Rect> joins;
    for (const auto& street : plan.streets)
        joins.push_back(street.area);
    for (const Rect& apron : plan.aprons)
        joins.push_back(apron);
    joins.push_back(plan.yard);
    for (size_t i = 0; i < plan.streets.size(); ++i) {
        std::vector<Rect> others;
        for (size_t j = 0; j < joins.size(); ++j)
            if (j != i) others.push_back(joins[j]);
        Pavements(concrete, plan, plan.streets[i], others);
    }

    // The yard pad is one slab at the yard's height; the aprons meet the street edge.
    concrete.Box({ plan.yard.min.x, plan.yardHeight - 0.6f, plan.yard.min.y },
        { plan.yard.max.x, plan.yardHeight, plan.yard.max.y }, glm::vec4(1.0f));
    for (const Rect& apron : plan.aprons) {
        Rect clipped = apron;
        if (apron.max.x <= hw + 0.5f && apron.min.x < -hw) clipped.max.x = std::min(apron.max.x, -hw);
        if (apron.min.x >= -hw - 0.5f && apron.max.x > hw) clipped.min.x = std::max(apron.min.x, hw);
        Surface(concrete, plan, clipped, 0.005f);
    }

    // Markings: a dashed centre line and edge lines on the main street, dashes on the others.
    for (size_t i = 1; i < line.size(); ++i) {
        const glm::vec3 a = line[i - 1], b = line[i];
        const float length = glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
        const float yaw = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
        for (float t = 2.0f; t + 3.0f < length; t += 9.0f) {
            glm::vec3 p = glm::mix(a, b, (t + 1.5f) / length);
            Mark(paint, { p.x, p.z }, { 0.15f, 3.0f }, yaw, p.y + 0.015f);
        }
        for (float side : { -1.0f, 1.0f }) {
            glm::vec3 m = (a + b) * 0.5f;
            Mark(paint, { m.x + side * (hw - 0.35f), m.z }, { 0.15f, length }, yaw, m.y + 0.015f);
        }
    }
    for (size_t i = 1; i < plan.streets.size(); ++i) {
        const CityPlan::Street& s = plan.streets[i];
        const glm::vec2 c = s.area.Centre();
        const float from = s.alongZ ? s.area.min.y : s.area.min.x, to = s.alongZ ? s.area.max.y : s.area.max.x;
        for (float t = from + 8.0f; t + 8.0f < to; t += 8.0f) {
            glm::vec2 p = s.alongZ ? glm::vec2(c.x, t) : glm::vec2(t, c.y);
            bool onOther = false;
            for (const auto& other : plan.streets)
                onOther = onOther || (&other != &s && other.area.Grown(1.0f).Contains(p));
            if (!onOther)
                Mark(paint, p, { 0.12f, 2.5f }, s.alongZ ? 0.0f : 90.0f, plan.Height(p.y) - kSideDrop + 0.015f);
        }
    }
    // The parking bay: an outline the length of a trailer, with a stop bar at its far end.
    {
        const glm::quat turn = engine::Math::Euler(0.0f, plan.parkYaw, 0.0f);
        auto at = [&](float x, float z) {
            glm::vec3 p = turn * glm::vec3(x, 0.0f, z);
            return glm::vec2(plan.parkPoint.x + p.x, plan.parkPoint.y + p.z);
        };
        const float y = plan.yardHeight + 0.012f;
        const float halfW = 2.1f, halfL = 8.5f;
        for (float side : { -1.0f, 1.0f })
            Mark(paint, at(side * halfW, 0.0f), { 0.18f, 2.0f * halfL }, plan.parkYaw, y);
        Mark(paint, at(0.0f, -halfL), { 2.0f * halfW + 0.18f, 0.35f }, plan.parkYaw, y);
        for (float z = -halfL + 2.0f; z < halfL - 1.0f; z += 3.0f)
            Mark(paint, at(0.0f, z), { 0.12f, 1.2f }, plan.parkYaw, y);
    }
    // The job board's drive-in square, outlined in yellow, so a driver sees where to stop.
    {
        const Rect& board = plan.jobBoard;
        const glm::vec2 c = board.Centre(), size = board.Size();
        const float y = plan.yardHeight + 0.012f, w = 0.3f;
        for (float side : { -1.0f, 1.0f }) {
            Mark(paint, { c.x + side * (size.x - w) * 0.5f, c.y }, { w, size.y }, 0.0f, y, kYellow);
            Mark(paint, { c.x, c.y + side * (size.y - w) * 0.5f }, { size.x - 2.0f * w, w }, 0.0f, y, kYellow);
        }
    }
    // Yellow lines at the yard gate.
    for (float side : { -1.0f, 1.0f })
        paint.Quad({ side * CityPlan::kFenceGate * 0.5f, plan.yardHeight + 0.012f, plan.yard.max.y - 0.3f },
            { side * CityPlan::kFenceGate * 0.5f, plan.yardHeight + 0.012f, plan.yard.max.y - 6.0f },
            { side * (CityPlan::kFenceGate * 0.5f - 0.2f), plan.yardHeight + 0.012f, plan.yard.max.y - 6.0f },
            { side * (CityPlan::kFenceGate * 0.5f - 0.2f), plan.yardHeight + 0.012f, plan.yard.max.y - 0.3f }, kUp,
            kYellow);

    // One collider for every surface a wheel can touch: asphalt and concrete.
    std::vector<glm::vec3> vertices;
    std::vector<int32_t> triangles;
    auto gather = [&](const engine::Mesh& mesh) {
        const auto base = static_cast<int32_t>(vertices.size());
        vertices.insert(vertices.end(), mesh.positions.begin(), mesh.positions.end());
        for (uint32_t index : mesh.indices)
            triangles.push_back(base + static_cast<int32_t>(index));
    };
    // A headless run keeps only the bounds of what the renderers are given, so there the
    // triangles are gathered first. When drawing they are gathered afterwards, as they always
    // were: the renderer orders draws of equal standing by their addresses, and allocations
    // made in another order here moved a few pixels of the yards' contact sheet.
    const bool drawing = engine::Mesh::DrawDataWanted();
    if (!drawing)
        for (size_t kind = 0; kind < CityMaterials::kKindCount; ++kind) {
            const engine::Mesh& mesh = meshes[static_cast<CityMaterials::Kind>(kind)].Current();
            if (kind != static_cast<size_t>(CityMaterials::Kind::Paint) && !mesh.indices.empty()) gather(mesh);
        }
    std::vector<engine::GameObject*> drawn = meshes.Emit(scene, root, plan.name + "Streets", roadLayer, false);
    if (drawing)
        for (engine::GameObject* object : drawn)
            if (!object->Name().ends_with("Paint")) gather(*object->Get<engine::MeshRenderer>()->mesh());
    root->SetLayer(roadLayer);
    auto* collider = root->Add<engine::MeshCollider>();
    if (auto set = collider->SetMesh(std::move(vertices), std::move(triangles)); !set)
        engine::Log::Error("city: {} streets: {}", plan.name, set.error());
    return root;
}

} // namespace game
