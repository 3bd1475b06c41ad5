/*
 * Lays a square grid of chunks over the map, gives those near roads and cities a full-detail mesh
 * and joins the rest into one coarse mesh. Build first marks the detailed chunks and fetches the
 * tunnel mouths, then walks the grid. BuildChunk samples site.ground, so the road corridors and
 * city pads must be in it beforehand; the coarse part asks the map for its heights instead. Cells
 * where road and tunnel ground meet may be split by MouthOver and CutAtMouth. Both kinds of mesh
 * end in AddPiece, which makes the object with its renderer and collider.
 */
#include "world/build/TerrainBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "world/build/MeshBuilder.h"
#include "world/build/TunnelBuilder.h"
#include "world/build/WorldMaterials.h"
#include "world/build/WorldSite.h"

namespace game {

namespace {

// The quotient is cut to a whole number, so kChunk has to be a whole multiple of kCell; otherwise
// a chunk would stop short of its neighbour.
constexpr int kCells = static_cast<int>(WorldSite::kChunk / WorldSite::kCell);

/// Smooth value noise in 0..1, for colour patches that do not follow the grid.
float Patch(float x, float z)
{
    // Gives a lattice corner a fixed value in 0..1 from 16 mixed bits. The arithmetic is unsigned,
    // so the products may wrap. A corner has the same value whichever chunk asks, which keeps
    // colours continuous across chunk borders.
    auto hash = [](int i, int j) {
        uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    // Floor rather than a plain cast keeps the fraction in 0..1 for negative coordinates too: x =
    // -0.3 gives corner -1 and fraction 0.7.
    float fx = std::floor(x), fz = std::floor(z);
    float tx = x - fx, tz = z - fz;
    // Eases the fraction so the slope is zero at lattice lines and no crease shows there: 0.25
    // becomes about 0.156, 0.5 stays 0.5.
    tx = tx * tx * (3 - 2 * tx);
    tz = tz * tz * (3 - 2 * tz);
    int i = static_cast<int>(fx), j = static_cast<int>(fz);
    float a = hash(i, j), b = hash(i + 1, j), c = hash(i, j + 1), d = hash(i + 1, j + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

// Layers the colours from the bottom up: patchy grass, a verge tint on road ground, earth on
// slopes, then rock on steep or high ground. Later layers cover earlier ones, so the order
// matters.
glm::vec4 GroundColor(const glm::vec3& position, const glm::vec3& normal, GroundShape::Kind kind)
{
    const glm::vec3 grass(0.26f, 0.38f, 0.15f), dryGrass(0.40f, 0.42f, 0.20f), verge(0.34f, 0.43f, 0.20f);
    const glm::vec3 earth(0.40f, 0.32f, 0.21f), rock(0.44f, 0.43f, 0.41f);
    float patch = Patch(position.x / 90.0f, position.z / 90.0f);
    glm::vec3 color = glm::mix(grass, dryGrass, patch * 0.7f);
    if (kind == GroundShape::Kind::Road) color = glm::mix(color, verge, 0.5f);
    // Zero on flat ground and 1 on a vertical face. Earth starts at 0.12 (about 28 degrees) and is
    // full near 0.29 (about 45 degrees).
    float steep = 1.0f - normal.y;
    color = glm::mix(color, earth, std::clamp((steep - 0.12f) * 6.0f, 0.0f, 1.0f));
    // The stronger of two causes wins: slope, from 0.3 up to 0.5 (60 degrees), or height, from 38
    // up to 50. A flat top at 44 is therefore half rocky.
    float rocky
        = std::max(std::clamp((steep - 0.3f) * 5.0f, 0.0f, 1.0f), std::clamp((position.y - 38.0f) / 12.0f, 0.0f, 1.0f));
    color = glm::mix(color, rock, rocky * (0.7f + 0.3f * patch));
    return glm::vec4(color, 1.0f);
}

// Takes over the mesh and uses it twice, for drawing and for a collider of the same shape, so what
// is seen and what is driven on agree.
void AddPiece(WorldSite& site, engine::GameObject* parent, std::string name, std::shared_ptr<engine::Mesh> mesh)
{
    engine::GameObject* object = site.Child(parent, std::move(name), site.worldLayer);
    auto* renderer = object->Add<engine::MeshRenderer>();
    renderer->castShadows = false;
    renderer->SetSharedMaterial(WorldMaterials::Get().terrain);
    // The collider's copies must be taken before the mesh is moved into the renderer, because
    // `mesh` is null afterwards.
    std::vector<int32_t> triangles(mesh->indices.begin(), mesh->indices.end());
    std::vector<glm::vec3> vertices = mesh->positions;
    renderer->SetMesh(std::move(mesh));
    (void)object->Add<engine::MeshCollider>()->SetMesh(std::move(vertices), std::move(triangles));
}

/// The mouth whose headwall covers the whole of the cell with corners `corners`, or null.
const TunnelBuilder::Mouth* MouthOver(const std::vector<TunnelBuilder::Mouth>& mouths, const glm::vec2 (&corners)[4])
{
    const glm::vec2 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    for (const TunnelBuilder::Mouth& mouth : mouths) {
        // A cell the headwall's line crosses has its centre at most half a diagonal, about 0.71
        // cells, from that line, so 1.5 cells lets all of those through. Cells lying wholly to one
        // side may pass as well; CutAtMouth then makes a single piece of them.
        if (std::abs(glm::dot(centre - mouth.point, mouth.outward)) > WorldSite::kCell * 1.5f) continue;
        const glm::vec2 right(mouth.outward.y, -mouth.outward.x);
        bool covered = true;
        for (const glm::vec2& corner : corners)
            covered = covered && std::abs(glm::dot(corner - mouth.point, right)) <= mouth.reach;
        if (covered) return &mouth;
    }
    return nullptr;
}

/// A cell across a tunnel's mouth, cut along the headwall: the hill's side at the hill's height
/// over the tube, the open side at the height of the ground the road comes in on. The step
/// between the two stands behind the headwall, and the way into the tube stays clear.
void CutAtMouth(WorldSite& site, MeshBuilder& builder, const TunnelBuilder::Mouth& mouth, const glm::vec2 (&corners)[4])
{
    // Signed distance from the headwall's line: positive on the open side, negative inside the
    // hill.
    auto side = [&](glm::vec2 p) { return glm::dot(p - mouth.point, mouth.outward); };
    for (bool open : { true, false }) {
        std::vector<glm::vec2> piece;
        for (size_t k = 0; k < 4; ++k) {
            const glm::vec2 p = corners[k], q = corners[(k + 1) % 4];
            const float sp = side(p), sq = side(q);
            // A corner exactly on the line goes into both pieces, so they share that edge in plan.
            if ((sp >= 0.0f) == open || sp == 0.0f) piece.push_back(p);
            // Adds the point where the edge crosses the line: with sp = 3 and sq = -1 it lies 3/4
            // of the way from p to q. The strict comparisons keep a corner on the line from being
            // added twice.
            if ((sp > 0.0f && sq < 0.0f) || (sp < 0.0f && sq > 0.0f)) piece.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        // A side the cell does not reach, or touches only along an edge or at a corner, has no
        // area.
        if (piece.size() < 3) continue;
        std::vector<glm::vec3> points;
        for (const glm::vec2& p : piece) {
            // Cut points fall between the grid's samples, so the ground is asked again here. Both
            // heights come from one sample, and the side being built decides which is used.
            GroundShape::Sample sample = site.ground.At(p);
            points.push_back({ p.x, open ? sample.open : sample.hill, p.y });
        }
        // The piece is shaded flat with the normal of its first three points; if those are nearly
        // in line, straight up is used instead of dividing by zero.
        glm::vec3 normal = glm::cross(points[1] - points[0], points[2] - points[0]);
        normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : glm::vec3(0.0f, 1.0f, 0.0f);
        if (normal.y < 0.0f) normal = -normal;
        const GroundShape::Kind kind = open ? GroundShape::Kind::Road : GroundShape::Kind::Tunnel;
        // These vertices are the piece's own, not shared with the grid, so the step in height
        // stays sharp. A square cut by a line stays convex, so a fan from the first point fills
        // it: five points give three triangles.
        const uint32_t first = builder.Vertex(points[0], normal, GroundColor(points[0], normal, kind));
        for (size_t k = 1; k < points.size(); ++k)
            builder.Vertex(points[k], normal, GroundColor(points[k], normal, kind));
        for (uint32_t k = 1; k + 1 < points.size(); ++k)
            builder.Triangle(first, first + k, first + k + 1);
    }
}

// Samples the ground once per grid point, adds the regular vertices, then joins them cell by cell,
// leaving cut cells to CutAtMouth. `origin` is the chunk's low x and z corner; ci and cj only go
// into the names.
void BuildChunk(WorldSite& site, engine::GameObject* parent, int ci, int cj, glm::vec2 origin,
    const std::vector<TunnelBuilder::Mouth>& mouths)
{
    constexpr int kGrid = kCells + 3; // one extra ring each side for the normals
    std::vector<GroundShape::Sample> samples(static_cast<size_t>(kGrid * kGrid));
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i)
            samples[static_cast<size_t>(j * kGrid + i)] = site.ground.At(
                origin + glm::vec2(static_cast<float>(i - 1), static_cast<float>(j - 1)) * WorldSite::kCell);
    // Shifts by one for the extra ring, so i and j may run from -1 to kCells + 1.
    auto at = [&](int i, int j) -> const GroundShape::Sample& {
        return samples[static_cast<size_t>((j + 1) * kGrid + i + 1)];
    };

    MeshBuilder builder(static_cast<size_t>((kCells + 1) * (kCells + 1)), static_cast<size_t>(kCells * kCells * 6));
    // These rows come first in the builder, so vertex (i, j) has index j * (kCells + 1) + i, which
    // the triangles below count on. Vertices from cut cells are added after them.
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            glm::vec3 position(origin.x + i * WorldSite::kCell, at(i, j).height, origin.y + j * WorldSite::kCell);
            // The slope is taken from the neighbours on both sides: ground rising 1 in 1 to the
            // east gives (-1, 1, 0) before scaling. Neighbouring chunks use the same ground at
            // their shared border, so no lighting seam shows.
            glm::vec3 normal = glm::normalize(glm::vec3(at(i - 1, j).height - at(i + 1, j).height,
                2.0f * WorldSite::kCell, at(i, j - 1).height - at(i, j + 1).height));
            builder.Vertex(position, normal, GroundColor(position, normal, at(i, j).kind));
        }
    }
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            bool tunnel = false, road = false;
            for (int k = 0; k < 4; ++k) {
                // The low bit of k steps along i and the high bit along j, which visits the four
                // corners.
                GroundShape::Kind kind = at(i + (k & 1), j + (k >> 1)).kind;
                tunnel = tunnel || kind == GroundShape::Kind::Tunnel;
                road = road || kind == GroundShape::Kind::Road;
            }
            // At a tunnel's mouth a whole cell would slope across the road from the hill down to it.
            if (tunnel && road) {
                auto corner = [&](int di, int dj) {
                    return origin
                        + glm::vec2(static_cast<float>(i + di), static_cast<float>(j + dj)) * WorldSite::kCell;
                };
                // Round the grid in the order of its up-facing triangles: a, c, d, b.
                const glm::vec2 corners[4] = { corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0) };
                if (const TunnelBuilder::Mouth* mouth = MouthOver(mouths, corners)) {
                    CutAtMouth(site, builder, *mouth, corners);
                    // The cut pieces replace the two grid triangles; adding those as well would
                    // put a slope back across the road.
                    continue;
                }
                // Beyond the headwall's ends the cell is the hill's flank running down to the road.
            }
            auto a = static_cast<uint32_t>(j * (kCells + 1) + i);
            uint32_t b = a + 1, c = a + kCells + 1, d = c + 1;
            // Up-facing in this frame (x east, z north): a, c, d then a, d, b.
            builder.Triangle(a, c, d);
            builder.Triangle(a, d, b);
        }
    }
    AddPiece(site, parent, fmt::format("Chunk {},{}", ci, cj), builder.Finish(fmt::format("Terrain {},{}", ci, cj)));
}

} // namespace

// The grid starts at -extent and its size is rounded up, so the last row and column may reach past
// +extent. The count returned leaves out the coarse part.
size_t TerrainBuilder::Build(WorldSite& site)
{
    const float extent = site.map.groundHalfExtent;
    const int count = std::max(1, static_cast<int>(std::ceil(2.0f * extent / WorldSite::kChunk)));
    auto origin = [&](int i, int j) {
        return glm::vec2(
            -extent + static_cast<float>(i) * WorldSite::kChunk, -extent + static_cast<float>(j) * WorldSite::kChunk);
    };

    // Which chunks lie near a road or a town: mark around points every few tens of metres.
    std::vector<uint8_t> detailed(static_cast<size_t>(count * count), 0);
    // Marks the chunks within `reach` of a point. The index range is clamped to the grid, so a
    // point far outside gives an empty range and marks nothing.
    auto mark = [&](glm::vec2 point, float reach) {
        int i0 = std::max(0, static_cast<int>(std::floor((point.x - reach + extent) / WorldSite::kChunk)));
        int i1 = std::min(count - 1, static_cast<int>(std::floor((point.x + reach + extent) / WorldSite::kChunk)));
        int j0 = std::max(0, static_cast<int>(std::floor((point.y - reach + extent) / WorldSite::kChunk)));
        int j1 = std::min(count - 1, static_cast<int>(std::floor((point.y + reach + extent) / WorldSite::kChunk)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                glm::vec2 low = origin(i, j), high = low + WorldSite::kChunk;
                // How far the point lies outside the chunk on each axis, zero where it is within.
                // For a corner at (0, 0) and a point at (-3, -4) this is (3, 4), a distance of 5,
                // so chunks that only the bounding square touches are dropped.
                glm::vec2 outside = glm::max(glm::max(low - point, point - high), glm::vec2(0.0f));
                if (glm::length(outside) <= reach) detailed[static_cast<size_t>(j * count + i)] = 1;
            }
    };
    for (const WorldSite::RoadSamples& road : site.roads)
        for (size_t k = 0; k < road.points.size(); k += 10)
            mark({ road.points[k].x, road.points[k].z }, kDetailReach);
    for (const WorldMap::City& city : site.map.cities)
        mark(city.centre, kDetailReach + 300.0f);

    const std::vector<TunnelBuilder::Mouth> mouths = TunnelBuilder::Mouths(site);
    engine::GameObject* parent = site.Child(site.groundRoot, "Terrain", site.worldLayer);
    size_t made = 0;
    MeshBuilder skirt(static_cast<size_t>(count * count * 4), static_cast<size_t>(count * count * 6));
    const glm::vec4 far(0.27f, 0.37f, 0.17f, 1.0f);
    for (int j = 0; j < count; ++j) {
        for (int i = 0; i < count; ++i) {
            glm::vec2 low = origin(i, j);
            if (detailed[static_cast<size_t>(j * count + i)]) {
                BuildChunk(site, parent, i, j, low, mouths);
                ++made;
                continue;
            }
            glm::vec2 high = low + WorldSite::kChunk;
            auto corner = [&](float x, float z) {
                // Four fresh vertices per square, with one colour and an upright normal, as this
                // ground is only seen from afar.
                return skirt.Vertex({ x, site.map.GroundHeight({ x, z }), z }, { 0, 1, 0 }, far);
            };
            uint32_t a = corner(low.x, low.y), b = corner(high.x, low.y), c = corner(low.x, high.y),
                     d = corner(high.x, high.y);
            skirt.Triangle(a, c, d);
            skirt.Triangle(a, d, b);
        }
    }
    // When the whole grid is detailed there is no coarse mesh, and no empty object is made.
    if (!skirt.Empty()) AddPiece(site, parent, "Skirt", skirt.Finish("Terrain skirt"));
    return made;
}

} // namespace game
