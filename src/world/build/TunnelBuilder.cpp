/*
 * Sweeps an arch profile along the road samples of a tunnel to make its tube, closes the hill
 * round both ends with headwalls, and adds lamps and, where the component exists, a trigger
 * volume. Rings picks the samples for both BuildTube and Mouths. The terrain is cut at the points
 * Mouths returns, so the two must keep agreeing on end points and reach, or gaps open beside the
 * portal. Mouths only reads the site and can be called before Build.
 */
#include "world/build/TunnelBuilder.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Scene.h"
#include "world/build/MeshBuilder.h"
#include "world/build/WorldMaterials.h"
#include "world/build/WorldSite.h"

namespace game {

namespace {

const glm::vec4 kConcrete(0.62f, 0.6f, 0.56f, 1.0f);
const glm::vec4 kPortal(0.55f, 0.53f, 0.5f, 1.0f);
constexpr float kLampSpacing = 20.0f;

// Drops the slope first, so cross-sections stay upright on a climbing road. Heading +z gives +x.
// The tangent must not be vertical, as its flat part would then have no length.
glm::vec3 RightOf(const glm::vec3& tangent)
{
    glm::vec3 flat = glm::normalize(glm::vec3(tangent.x, 0.0f, tangent.z));
    return glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), flat);
}

/// The road samples the tube is built on: the tunnel's stretch and a little more each end.
std::vector<size_t> Rings(const WorldSite::RoadSamples& road, const WorldMap::Road::Tunnel& tunnel)
{
    // Indices come out in road order, so front() is the tunnel's start and back() its end. The
    // list may hold fewer than two, which callers have to check.
    std::vector<size_t> rings;
    for (size_t i = 0; i < road.points.size(); ++i)
        if (road.distances[i] >= tunnel.start - 2.0f && road.distances[i] <= tunnel.end + 2.0f) rings.push_back(i);
    return rings;
}

// Leaves an opening 2 * inner wide between two side walls and lays a lintel across it. `outward`
// points out of the hill, so the same code serves both ends.
void Headwall(MeshBuilder& builder, const glm::vec3& mouth, const glm::vec3& outward, float inner)
{
    glm::vec3 right = RightOf(outward);
    // Turns the boxes' z axis to face outward: (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
    glm::quat facing = engine::Math::Euler(0.0f, std::atan2(outward.x, outward.z) * engine::Math::kRad2Deg, 0.0f);
    const float thick = 1.5f;
    const float side = TunnelBuilder::kHeadwallReach;
    // The foot goes 1 m below the road so no gap shows under the wall, and half the thickness
    // outward puts the back face on the tube's end ring.
    glm::vec3 base = mouth + outward * (thick * 0.5f) + glm::vec3(0.0f, -1.0f, 0.0f);
    float height = TunnelBuilder::kHeadwallHeight + 1.0f;
    // Centred half its width beyond `inner`, so it spans from the tube's wall to kHeadwallReach
    // past it, the same edge Mouths reports as reach.
    builder.Box(base + right * (inner + side * 0.5f) + glm::vec3(0, height * 0.5f, 0), { side, height, thick }, facing,
        kPortal);
    builder.Box(base - right * (inner + side * 0.5f) + glm::vec3(0, height * 0.5f, 0), { side, height, thick }, facing,
        kPortal);
    // The wall is 17 high from its sunken foot and the opening takes 8 of that, which leaves 9.
    // The lintel therefore runs from 7 to 16 above the road.
    float lintel = height - TunnelBuilder::kClearance - 1.0f;
    builder.Box(base + glm::vec3(0, TunnelBuilder::kClearance + 1.0f + lintel * 0.5f, 0),
        { 2.0f * inner, lintel, thick }, facing, kPortal);
    // A darker band over the opening reads as the portal's frame.
    builder.Box(base + outward * (thick * 0.5f + 0.05f) + glm::vec3(0, TunnelBuilder::kClearance + 1.6f, 0),
        { 2.0f * inner + 1.0f, 0.8f, 0.1f }, facing, glm::vec4(0.35f, 0.34f, 0.33f, 1.0f));
}

// Puts walls and headwalls in one mesh, which also becomes the collider, and lamps in another
// because they use a different material.
void BuildTube(WorldSite& site, engine::GameObject* parent, const WorldSite::RoadSamples& road,
    const WorldMap::Road::Tunnel& tunnel, int number)
{
    const float inner = road.halfWidth + TunnelBuilder::kWallGap;
    // The arch, left to right, in (across, up) metres: straight walls and a flattened vault.
    const glm::vec2 profile[] = { { -inner, -0.4f }, { -inner, 4.8f }, { -inner * 0.72f, 6.4f },
        { 0.0f, TunnelBuilder::kClearance }, { inner * 0.72f, 6.4f }, { inner, 4.8f }, { inner, -0.4f } };
    constexpr size_t kProfile = std::size(profile);

    std::vector<size_t> rings = Rings(road, tunnel);
    // One ring cannot make a surface. Mouths skips the same tunnels, so the terrain is not cut
    // where no headwall stands.
    if (rings.size() < 2) return;

    MeshBuilder tube(rings.size() * kProfile * 2 + 200, rings.size() * (kProfile - 1) * 6 + 400);
    MeshBuilder lamps;
    uint32_t previous = 0;
    for (size_t r = 0; r < rings.size(); ++r) {
        size_t i = rings[r];
        const glm::vec3& p = road.points[i];
        glm::vec3 right = RightOf(road.tangents[i]);
        // Read before the ring's points are added, so it is the index of the first of them.
        uint32_t ring = tube.VertexCount();
        for (size_t k = 0; k < kProfile; ++k) {
            // Normals face the inside, towards the arch's centre line.
            glm::vec2 toward = glm::vec2(0.0f, 3.0f) - profile[k];
            glm::vec3 normal = glm::normalize(right * toward.x + glm::vec3(0.0f, toward.y, 0.0f));
            // The two feet of the arch are darker, which shades the walls towards the road.
            float shade = k == 0 || k + 1 == kProfile ? 0.85f : 1.0f;
            tube.Vertex(p + right * profile[k].x + glm::vec3(0.0f, profile[k].y, 0.0f), normal,
                kConcrete * glm::vec4(shade, shade, shade, 1.0f));
        }
        // The first ring has nothing behind it to join. After that, seven profile points give six
        // quads per step.
        if (r > 0)
            for (uint32_t k = 0; k + 1 < kProfile; ++k)
                // Seen from inside, going forward: prev k+1, next k+1, next k, prev k.
                tube.Quad(previous + k + 1, ring + k + 1, ring + k, previous + k);
        previous = ring;
        float d = road.distances[i] - tunnel.start;
        // Takes the sample that has just passed a multiple of 20 m: d = 40 leaves 0 and gets
        // lamps. The ring before the tunnel's start has a negative d, whose remainder would also
        // pass, but the 5 m limit rules it out.
        if (std::fmod(d, kLampSpacing) < WorldSite::kSampleSpacing && d > 5.0f
            && road.distances[i] < tunnel.end - 5.0f) {
            glm::quat turn = engine::Math::Euler(
                0.0f, std::atan2(road.tangents[i].x, road.tangents[i].z) * engine::Math::kRad2Deg, 0.0f);
            // At 0.45 of the half width the vault is 6.625 high, and the lamp's top at 6.61 sits
            // just beneath it.
            for (float side : { -0.45f, 0.45f })
                lamps.Box(p + right * (side * inner) + glm::vec3(0.0f, 6.55f, 0.0f), { 0.35f, 0.12f, 1.6f }, turn,
                    glm::vec4(1.0f));
        }
    }
    size_t first = rings.front(), last = rings.back();
    // The tangent points along the road, into the hill at the first ring, so it is reversed there.
    Headwall(tube, road.points[first], -road.tangents[first], inner);
    Headwall(tube, road.points[last], road.tangents[last], inner);

    engine::GameObject* group = site.Child(parent, fmt::format("{} {}", road.road->id, number), site.propsLayer);
    engine::GameObject* walls = site.Child(group, "Tube", site.propsLayer);
    auto* renderer = walls->Add<engine::MeshRenderer>();
    renderer->SetSharedMaterial(WorldMaterials::Get().props);
    std::shared_ptr<engine::Mesh> mesh = tube.Finish(fmt::format("Tunnel {} {}", road.road->id, number));
    // Copied for the collider before the mesh is handed to the renderer, which leaves `mesh` null.
    std::vector<int32_t> triangles(mesh->indices.begin(), mesh->indices.end());
    std::vector<glm::vec3> vertices = mesh->positions;
    renderer->SetMesh(std::move(mesh));
    (void)walls->Add<engine::MeshCollider>()->SetMesh(std::move(vertices), std::move(triangles));
    if (!lamps.Empty()) {
        engine::GameObject* lights = site.Child(group, "Lamps", site.propsLayer);
        auto* lampRenderer = lights->Add<engine::MeshRenderer>();
        lampRenderer->castShadows = false;
        lampRenderer->SetSharedMaterial(WorldMaterials::Get().lamps);
        lampRenderer->SetMesh(lamps.Finish(fmt::format("Tunnel lamps {} {}", road.road->id, number)));
    }

    // Rain stops under the hill; the component comes with the weather.
    if (const engine::ComponentType* type = engine::ComponentType::Find("TunnelEnterExit")) {
        glm::vec3 a = road.points[first], b = road.points[last];
        glm::vec3 along = b - a;
        engine::GameObject* volume = site.Child(group, "Volume", site.triggerLayer);
        // The box lies on the straight line between the two ends and is only turned about the
        // vertical, so it stays level even where the road climbs.
        volume->transform().SetPositionAndRotation(
            (a + b) * 0.5f + glm::vec3(0.0f, TunnelBuilder::kClearance * 0.5f, 0.0f),
            engine::Math::Euler(0.0f, std::atan2(along.x, along.z) * engine::Math::kRad2Deg, 0.0f));
        auto* box = volume->Add<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = { 2.0f * inner, TunnelBuilder::kClearance, glm::length(along) };
        volume->Add(*type);
    }
}

} // namespace

std::vector<TunnelBuilder::Mouth> TunnelBuilder::Mouths(const WorldSite& site)
{
    std::vector<Mouth> mouths;
    for (const WorldSite::RoadSamples& road : site.roads) {
        // Half the opening plus one side wall: a half width of 6 gives 6 + 0.8 + 24 = 30.8.
        const float reach = road.halfWidth + kWallGap + kHeadwallReach;
        for (const WorldMap::Road::Tunnel& tunnel : road.road->tunnels) {
            std::vector<size_t> rings = Rings(road, tunnel);
            if (rings.size() < 2) continue;
            for (int end = 0; end < 2; ++end) {
                size_t i = end == 0 ? rings.front() : rings.back();
                glm::vec2 along(road.tangents[i].x, road.tangents[i].z);
                // Scaled to unit length in plan because the terrain uses it to measure distances.
                // A tangent with no flat part falls back to +z instead of dividing by zero.
                along = glm::length(along) > 1e-6f ? glm::normalize(along) : glm::vec2(0.0f, 1.0f);
                mouths.push_back({ { road.points[i].x, road.points[i].z }, end == 0 ? -along : along, reach });
            }
        }
    }
    return mouths;
}

int TunnelBuilder::Build(WorldSite& site)
{
    engine::GameObject* parent = nullptr;
    int made = 0;
    for (const WorldSite::RoadSamples& road : site.roads) {
        int number = 0;
        for (const WorldMap::Road::Tunnel& tunnel : road.road->tunnels) {
            // Made at the first tunnel, so a map without tunnels gets no empty object.
            if (!parent) parent = site.Child(site.groundRoot, "Tunnels", site.propsLayer);
            BuildTube(site, parent, road, tunnel, ++number);
            ++made;
        }
    }
    return made;
}

} // namespace game
