/*
 * Turns the sampled highway curves into surfaces to drive on and the furniture beside them. Build
 * gathers the road ends by node first, because both the pads and the length cut from each road
 * depend on that table; then come the pads with their lamps, and last the roads. Pads and roads
 * become objects at once, each with a renderer and a collider of the same shape. Lamps, posts,
 * rails and signs are only appended to the SectionContent batches, whose Finish makes the objects.
 */
#include "world/build/RoadBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "world/build/MeshBuilder.h"
#include "world/build/SectionContent.h"
#include "world/build/WorldMaterials.h"
#include "world/build/WorldSite.h"

namespace game {

namespace {

constexpr float kSkirtOut = 1.6f; ///< metres the gravel edge reaches beyond the pavement
constexpr float kSkirtDrop = 0.7f; ///< metres it falls
constexpr float kPostSpacing = 50.0f;
const glm::vec4 kGravel(0.62f, 0.58f, 0.5f, 1.0f);
const glm::vec4 kWhite(0.9f, 0.9f, 0.88f, 1.0f);
const glm::vec4 kSteel(0.62f, 0.64f, 0.66f, 1.0f);
const glm::vec4 kSignGreen(0.05f, 0.35f, 0.16f, 1.0f);
const glm::vec4 kPole(0.35f, 0.36f, 0.38f, 1.0f);

// Drops the climb of the tangent first, so every cross-section stays level on a slope. A tangent
// along +z gives +x. A vertical tangent has no heading and falls back to +z instead of dividing by
// zero.
glm::vec3 RightOf(const glm::vec3& tangent)
{
    glm::vec3 flat(tangent.x, 0.0f, tangent.z);
    float length = glm::length(flat);
    flat = length > 1e-6f ? flat / length : glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), flat);
}

void AddSurface(WorldSite& site, engine::GameObject* parent, std::string name, std::shared_ptr<engine::Mesh> mesh,
    const std::shared_ptr<engine::Material>& material)
{
    engine::GameObject* object = site.Child(parent, std::move(name), site.roadLayer);
    auto* renderer = object->Add<engine::MeshRenderer>();
    renderer->castShadows = false;
    renderer->SetSharedMaterial(material);
    // The collider's copies must be taken before the mesh is moved into the renderer below, which
    // leaves the pointer null.
    std::vector<int32_t> triangles(mesh->indices.begin(), mesh->indices.end());
    std::vector<glm::vec3> vertices = mesh->positions;
    renderer->SetMesh(std::move(mesh));
    (void)object->Add<engine::MeshCollider>()->SetMesh(std::move(vertices), std::move(triangles));
}

/// Nodes where two or more highway ends meet get a pad. A gate with one highway has none: the
/// road ends on the node and the main street carries on from there at the same height.
struct Junction {
    glm::vec3 position { 0.0f };
    float radius = 0.0f;
    int ends = 0;
    bool gate = false;
};

std::map<std::string, Junction> FindJunctions(const WorldSite& site)
{
    std::map<std::string, Junction> junctions;
    for (const WorldSite::RoadSamples& road : site.roads) {
        for (int end = 0; end < 2; ++end) {
            const std::string& id = end == 0 ? road.road->from : road.road->to;
            Junction& junction = junctions[id];
            const glm::vec3& point = end == 0 ? road.points.front() : road.points.back();
            // Each end overwrites the position, so the last road read wins; roads that share a
            // node are expected to share its point. The radius keeps the widest instead: half
            // widths of 5 and 7 give 7 + 6 = 13.
            junction.position = point;
            junction.radius = std::max(junction.radius, road.halfWidth + RoadBuilder::kPadMargin);
            ++junction.ends;
        }
    }
    for (auto& [id, junction] : junctions)
        junction.gate = site.map.FindCity(id) != nullptr;
    return junctions;
}

void BuildPad(WorldSite& site, engine::GameObject* parent, const std::string& id, const Junction& junction)
{
    constexpr int kSides = 32;
    MeshBuilder builder(kSides * 3 + 3, kSides * 9);
    // Lifted 2 cm because the road ends run on beneath the rim; at equal height the two surfaces
    // would flicker.
    const glm::vec3 centre = junction.position + glm::vec3(0.0f, 0.02f, 0.0f);
    const glm::vec4 asphalt(1.0f);
    uint32_t middle = builder.Vertex(centre, { 0, 1, 0 }, asphalt);
    // One step more than there are sides: the last three vertices repeat the first positions, so b
    // = a + 3 never has to wrap round.
    for (int i = 0; i <= kSides; ++i) {
        float angle = static_cast<float>(i) / kSides * 2.0f * engine::Math::kPi;
        glm::vec3 out(std::sin(angle), 0.0f, std::cos(angle));
        builder.Vertex(centre + out * junction.radius, { 0, 1, 0 }, asphalt);
        // The edge runs 1.6 out and 0.7 down, so its normal is 0.7 out and 1.6 up: the dot product
        // is 1.12 - 1.12 = 0.
        glm::vec3 slope = glm::normalize(out * kSkirtDrop + glm::vec3(0.0f, kSkirtOut, 0.0f));
        // The rim point is stored again, since flat asphalt and sloping gravel need their own
        // normal and colour there.
        builder.Vertex(centre + out * junction.radius, slope, kGravel);
        builder.Vertex(
            centre + out * (junction.radius + kSkirtOut) - glm::vec3(0.0f, kSkirtDrop, 0.0f), slope, kGravel);
    }
    for (int i = 0; i < kSides; ++i) {
        // Vertex 0 is the middle and each step owns three: asphalt rim, gravel rim, gravel foot.
        // For i = 2, a is 7 and b is 10.
        auto a = static_cast<uint32_t>(1 + i * 3), b = a + 3;
        // Seen from above, clockwise in x-east z-north is angle increasing: wind middle, b, a.
        builder.Triangle(middle, a, b);
        builder.Quad(a + 1, a + 2, b + 2, b + 1);
    }
    AddSurface(site, parent, id, builder.Finish("Junction " + id), WorldMaterials::Get().pad);
}

void BuildLamps(WorldSite& site, SectionContent& content, const Junction& junction)
{
    for (int k = 0; k < 4; ++k) {
        float angle = (45.0f + 90.0f * static_cast<float>(k)) * engine::Math::kDeg2Rad;
        glm::vec3 out(std::sin(angle), 0.0f, std::cos(angle));
        glm::vec3 base = junction.position + out * (junction.radius + kSkirtOut + 1.0f) - glm::vec3(0.0f, 0.3f, 0.0f);
        // The foot of the pole picks the batch for all its pieces, so a lamp at a border is not
        // split between two sections or chunks.
        glm::vec2 xz(base.x, base.z);
        content.At(SectionContent::Kind::Props, xz).Cone(base, 0.14f, 0.09f, 9.0f, 6, kPole);
        glm::quat turn = engine::Math::Euler(0.0f, std::atan2(-out.x, -out.z) * engine::Math::kRad2Deg, 0.0f);
        // Centred 1.2 m inwards, the 2.4 m arm reaches from the pole to the lamp head. The pole
        // stands 2.6 m beyond the rim, so the head hangs 0.2 m outside it.
        glm::vec3 arm = base + glm::vec3(0.0f, 8.9f, 0.0f) - out * 1.2f;
        content.At(SectionContent::Kind::Props, xz).Box(arm, { 0.12f, 0.12f, 2.4f }, turn, kPole);
        content.At(SectionContent::Kind::Lamps, xz)
            .Box(arm - out * 1.2f - glm::vec3(0.0f, 0.12f, 0.0f), { 0.5f, 0.14f, 0.8f }, turn, glm::vec4(1.0f));
    }
    (void)site;
}

/// A blank direction board on two posts, on the right of the road facing the traffic.
void AddSign(SectionContent& content, const glm::vec3& base, const glm::vec3& right, const glm::vec3& forward)
{
    glm::vec2 xz(base.x, base.z);
    MeshBuilder& props = content.At(SectionContent::Kind::Props, xz);
    glm::quat facing = engine::Math::Euler(0.0f, std::atan2(forward.x, forward.z) * engine::Math::kRad2Deg, 0.0f);
    props.Box(base - right * 1.6f + glm::vec3(0, 2.0f, 0), { 0.15f, 4.0f, 0.15f }, facing, kPole);
    props.Box(base + right * 1.6f + glm::vec3(0, 2.0f, 0), { 0.15f, 4.0f, 0.15f }, facing, kPole);
    props.Box(base + glm::vec3(0, 3.6f, 0) - forward * 0.1f, { 4.4f, 1.8f, 0.08f }, facing, kSignGreen);
    // The board is 0.08 thick around 0.10, so its face lies 0.14 towards the driver. The stripe,
    // 0.02 thick around 0.15, starts exactly there and stays visible.
    props.Box(base + glm::vec3(0, 3.6f, 0) - forward * 0.15f, { 4.0f, 0.12f, 0.02f }, facing, kWhite);
}

// Tells whether the stretch after this sample gets a guard rail: near either end, near or inside a
// tunnel's span, or high above the ground. The ground height is looked up only when the distances
// have not already decided.
bool NeedsRail(const WorldSite& site, const WorldSite::RoadSamples& road, size_t index, float fromStart, float fromEnd)
{
    const float distance = road.distances[index];
    if (fromStart < 120.0f || fromEnd < 120.0f) return true;
    for (const WorldMap::Road::Tunnel& tunnel : road.road->tunnels)
        if (distance > tunnel.start - 150.0f && distance < tunnel.end + 150.0f) return true;
    const glm::vec3& p = road.points[index];
    return site.map.GroundHeight({ p.x, p.z }) < p.y - 1.5f; // on an embankment
}

// Lays a ring of six vertices across the road at each kept sample and joins it to the ring before,
// then places the furniture belonging to that sample.
void BuildRoad(WorldSite& site, SectionContent& content, engine::GameObject* parent, const WorldSite::RoadSamples& road,
    float trimStart, float trimEnd)
{
    const size_t count = road.points.size();
    const float w = road.halfWidth;
    MeshBuilder builder(count * 6, count * 18);
    uint32_t previous = 0;
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        float d = road.distances[i];
        // Half a sample of tolerance keeps the sample nearest the cut. With a trim of 0 nothing is
        // dropped, so the road reaches its end point.
        if (d < trimStart - WorldSite::kSampleSpacing * 0.5f
            || d > road.length - trimEnd + WorldSite::kSampleSpacing * 0.5f)
            continue;
        const glm::vec3& p = road.points[i];
        glm::vec3 right = RightOf(road.tangents[i]);
        // Measured from the untrimmed start, so a different trim does not shift the dashes.
        float v = d / WorldMaterials::kDashPeriod;
        glm::vec3 leftSlope = glm::normalize(-right * kSkirtDrop + glm::vec3(0, kSkirtOut, 0));
        glm::vec3 rightSlope = glm::normalize(right * kSkirtDrop + glm::vec3(0, kSkirtOut, 0));
        glm::vec3 down(0.0f, -kSkirtDrop, 0.0f);
        // The ring runs from left to right. Vertices 1 and 2 share a position, as do 4 and 5, so
        // the three quads over pairs 0-1, 2-3 and 4-5 leave no gap while gravel and asphalt keep
        // separate normals.
        uint32_t ring = builder.Vertex(p - right * (w + kSkirtOut) + down, leftSlope, kGravel, { 0.0f, v });
        builder.Vertex(p - right * w, leftSlope, kGravel, { 0.0f, v });
        builder.Vertex(p - right * w, { 0, 1, 0 }, glm::vec4(1.0f), { 0.0f, v });
        builder.Vertex(p + right * w, { 0, 1, 0 }, glm::vec4(1.0f), { 1.0f, v });
        builder.Vertex(p + right * w, rightSlope, kGravel, { 1.0f, v });
        builder.Vertex(p + right * (w + kSkirtOut) + down, rightSlope, kGravel, { 1.0f, v });
        // The first kept ring has nothing behind it to join. Samples are dropped only at the two
        // ends, so later rings always follow their neighbour.
        if (!first) {
            // Going forward (+tangent) with +right: the up face of prev-left, next-left, next-right.
            for (uint32_t k : { 0u, 2u, 4u })
                builder.Quad(previous + k, ring + k, ring + k + 1, previous + k + 1);
        }
        previous = ring;
        first = false;

        // Must come after the ring is laid: the surface runs on through the tunnel, and only the
        // furniture is left out.
        if (road.tunnel[i]) continue;
        float fromStart = d, fromEnd = road.length - d;
        // Road-side posts on both sides and guard rails where the road needs them.
        if (std::fmod(d + 0.5f * WorldSite::kSampleSpacing, kPostSpacing) < WorldSite::kSampleSpacing) {
            // The test above picks the sample within half a spacing of each multiple of 50 m,
            // starting at 0, so evenly spaced samples give one pair of posts each time.
            for (float side : { -1.0f, 1.0f }) {
                glm::vec3 base = p + right * side * (w + kSkirtOut + 0.6f) - glm::vec3(0, kSkirtDrop, 0);
                MeshBuilder& props = content.At(SectionContent::Kind::Props, { base.x, base.z });
                props.Box(base + glm::vec3(0, 0.6f, 0), { 0.12f, 1.2f, 0.12f }, glm::quat(1, 0, 0, 0), kWhite);
            }
        }
        if (i + 1 < count && NeedsRail(site, road, i, fromStart, fromEnd)) {
            glm::vec3 along = road.points[i + 1] - p;
            float length = glm::length(along);
            // Two samples on the same spot give no direction to turn the rail to.
            if (length > 0.01f) {
                glm::quat turn = engine::Math::Euler(0.0f, std::atan2(along.x, along.z) * engine::Math::kRad2Deg, 0.0f);
                for (float side : { -1.0f, 1.0f }) {
                    glm::vec3 base = p + along * 0.5f + right * side * (w + 0.4f);
                    MeshBuilder& props = content.At(SectionContent::Kind::Props, { base.x, base.z });
                    // The extra 5 cm makes neighbouring pieces overlap, which closes the joints in
                    // bends. Pieces are turned about the vertical only, so on a climb the rail
                    // goes up in small steps.
                    props.Box(base + glm::vec3(0, 0.65f, 0), { 0.06f, 0.32f, length + 0.05f }, turn, kSteel);
                    props.Box(
                        p + right * side * (w + 0.5f) + glm::vec3(0, 0.35f, 0), { 0.1f, 0.7f, 0.1f }, turn, kPole);
                }
            }
        }
        // A direction board some way out of each end, for the traffic leaving that node.
        if (std::abs(fromStart - 150.0f) < WorldSite::kSampleSpacing * 0.5f)
            AddSign(content, p + right * (w + kSkirtOut + 2.5f) - glm::vec3(0, kSkirtDrop, 0), right, road.tangents[i]);
        // Traffic leaving the far end drives against the tangent, so its right side and its
        // heading are both negated.
        if (std::abs(fromEnd - 150.0f) < WorldSite::kSampleSpacing * 0.5f)
            AddSign(
                content, p - right * (w + kSkirtOut + 2.5f) - glm::vec3(0, kSkirtDrop, 0), -right, -road.tangents[i]);
    }
    // Fewer than two kept rings make no triangles, and then no object is made.
    if (!builder.Empty())
        AddSurface(site, parent, road.road->id, builder.Finish("Road " + road.road->id), WorldMaterials::Get().road);
}

} // namespace

void RoadBuilder::Build(WorldSite& site, SectionContent& content)
{
    std::map<std::string, Junction> junctions = FindJunctions(site);
    engine::GameObject* roads = site.Child(site.groundRoot, "Roads", site.roadLayer);
    engine::GameObject* pads = site.Child(site.groundRoot, "Junctions", site.roadLayer);
    for (const auto& [id, junction] : junctions) {
        // A single end gets no pad. The trim below uses the same limit, so a road is cut back only
        // where a pad fills the gap.
        if (junction.ends < 2) continue;
        BuildPad(site, pads, id, junction);
        if (!junction.gate) BuildLamps(site, content, junction);
    }
    for (const WorldSite::RoadSamples& road : site.roads) {
        auto trim = [&](const std::string& node) {
            const Junction& junction = junctions[node];
            // Stops 3 m inside the pad's rim so that the surfaces overlap: a widest half width of
            // 5 gives a radius of 11 and a trim of 8.
            return junction.ends >= 2 ? std::max(0.0f, junction.radius - 3.0f) : 0.0f;
        };
        BuildRoad(site, content, roads, road, trim(road.road->from), trim(road.road->to));
    }
}

} // namespace game
