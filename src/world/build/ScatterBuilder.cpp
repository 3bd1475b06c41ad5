/*
 * Plants trees, rocks and grass by walking the land twice. The first pass marks coarse squares
 * near open road, then tries each small cell of the marked squares for one tree or rock; the
 * second follows the roads themselves and strews tufts beside them. Every cell or road sample
 * seeds its own CellRandom, so what grows in one place does not depend on what was accepted
 * elsewhere. The shapes go into the SectionContent batches, and the counts report what was really
 * placed.
 */
#include "world/build/ScatterBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "world/build/SectionContent.h"
#include "world/build/WorldSite.h"

namespace game {

namespace {

constexpr float kTreeCell = 24.0f;
constexpr float kMarkCell = 100.0f;

/// Deterministic 0..1 numbers for a grid cell (SplitMix64 of the cell and a stream number).
class CellRandom {
public:
    // The two indices fill separate halves of the word, so different cells start from different
    // states, negative ones included. The stream number keeps uses of the same pair apart: trees
    // take 1, grass 7.
    CellRandom(int i, int j, uint64_t stream)
        : state((static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32 | static_cast<uint32_t>(j))
            ^ (stream * 0x9E3779B97F4A7C15ull))
    {
    }
    float Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never
        // reaches 1.
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }
    float Range(float low, float high) { return low + (high - low) * Next(); }

private:
    uint64_t state;
};

float Forest(float x, float z)
{
    // Two octaves of cheap trigonometric waves: large patches of wood and open land.
    float a = std::sin(x * 0.0041f + 1.3f) * std::cos(z * 0.0053f - 0.7f);
    float b = std::sin((x + z) * 0.011f + 2.1f) * 0.45f;
    return a + b;
}

// The parts overlap to hide their joints. For a 10 m tree the trunk ends at 2.5 m, the lower cone
// spans 1.8 to 6.8 m and the slightly brighter tip 5 to 10 m.
void Conifer(MeshBuilder& builder, const glm::vec3& base, float height, float shade)
{
    glm::vec4 trunk(0.30f, 0.22f, 0.15f, 1.0f);
    glm::vec4 needles(0.10f * shade, 0.24f * shade, 0.12f * shade, 1.0f);
    float radius = height * 0.22f;
    builder.Cone(base, 0.22f, 0.14f, height * 0.25f, 5, trunk);
    builder.Cone(base + glm::vec3(0, height * 0.18f, 0), radius, radius * 0.35f, height * 0.5f, 7, needles);
    builder.Cone(base + glm::vec3(0, height * 0.5f, 0), radius * 0.7f, 0.0f, height * 0.5f, 7,
        needles * glm::vec4(1.12f, 1.12f, 1.12f, 1.0f));
}

// The trunk ends inside the crown: at 10 m height it stops at 7.5 m, while the crown is centred at
// 6.2 m and is 5.5 m tall.
void Birch(MeshBuilder& builder, const glm::vec3& base, float height, float yaw, float shade)
{
    glm::vec4 bark(0.85f, 0.84f, 0.80f, 1.0f);
    glm::vec4 leaves(0.36f * shade, 0.52f * shade, 0.18f * shade, 1.0f);
    builder.Cone(base, 0.18f, 0.1f, height * 0.75f, 5, bark);
    builder.Lump(
        base + glm::vec3(0, height * 0.62f, 0), { height * 0.42f, height * 0.55f, height * 0.38f }, yaw, leaves);
}

// Three crossed blades, 60 degrees apart, show some width from whichever side they are seen.
void Tuft(MeshBuilder& builder, const glm::vec3& base, float size, float yaw, const glm::vec4& color)
{
    for (int k = 0; k < 3; ++k) {
        float angle = (yaw + 60.0f * static_cast<float>(k)) * engine::Math::kDeg2Rad;
        glm::vec3 across(std::cos(angle) * size * 0.5f, 0.0f, -std::sin(angle) * size * 0.5f);
        glm::vec3 normal(0.0f, 1.0f, 0.0f); // lit like the ground it grows from
        uint32_t a = builder.Vertex(base - across, normal, color * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
        uint32_t b = builder.Vertex(base + across, normal, color * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
        // The tip is shifted at right angles to the blade's foot, so the blades lean instead of
        // standing upright.
        uint32_t c = builder.Vertex(base + glm::vec3(across.z * 0.3f, size * 0.9f, -across.x * 0.3f), normal, color);
        builder.Triangle(a, b, c);
        // The same triangle wound the other way, so the blade can be seen from behind.
        builder.Triangle(a, c, b);
    }
}

} // namespace

ScatterBuilder::Counts ScatterBuilder::Build(WorldSite& site, SectionContent& content)
{
    Counts counts;
    const float extent = site.map.groundHalfExtent;
    const int marks = static_cast<int>(std::ceil(2.0f * extent / kMarkCell));
    std::vector<uint8_t> near(static_cast<size_t>(marks * marks), 0);
    // Rounded up to whole squares: 380 / 100 gives 4, so a sample marks up to 9 by 9 squares.
    // Trees may therefore stand somewhat farther out than kReach.
    const int reach = static_cast<int>(std::ceil(kReach / kMarkCell));
    for (const WorldSite::RoadSamples& road : site.roads)
        for (size_t k = 0; k < road.points.size(); k += 10) {
            if (road.tunnel[k]) continue;
            int ci = static_cast<int>((road.points[k].x + extent) / kMarkCell);
            int cj = static_cast<int>((road.points[k].z + extent) / kMarkCell);
            // Clamping both ends keeps the writes inside the grid for roads near or beyond the
            // edge of the map.
            for (int j = std::max(0, cj - reach); j <= std::min(marks - 1, cj + reach); ++j)
                for (int i = std::max(0, ci - reach); i <= std::min(marks - 1, ci + reach); ++i)
                    near[static_cast<size_t>(j * marks + i)] = 1;
        }

    // 100 / 24 gives 4, plus one for the partly covered cell: 5 tries along each axis.
    const int perMark = static_cast<int>(kMarkCell / kTreeCell) + 1;
    for (int mj = 0; mj < marks; ++mj) {
        for (int mi = 0; mi < marks; ++mi) {
            if (!near[static_cast<size_t>(mj * marks + mi)]) continue;
            glm::vec2 low(-extent + static_cast<float>(mi) * kMarkCell, -extent + static_cast<float>(mj) * kMarkCell);
            // Rounding down can start before the square. For low.x = 100 the first cell is 4,
            // whose corner at 96 belongs to the square before and is skipped.
            int i0 = static_cast<int>(std::floor(low.x / kTreeCell)),
                j0 = static_cast<int>(std::floor(low.y / kTreeCell));
            for (int j = j0; j < j0 + perMark; ++j) {
                for (int i = i0; i < i0 + perMark; ++i) {
                    glm::vec2 cell(static_cast<float>(i) * kTreeCell, static_cast<float>(j) * kTreeCell);
                    // A cell belongs to the mark that holds its corner, so none is visited twice.
                    if (cell.x < low.x || cell.x >= low.x + kMarkCell || cell.y < low.y || cell.y >= low.y + kMarkCell)
                        continue;
                    CellRandom random(i, j, 1);
                    glm::vec2 xz = cell + glm::vec2(random.Next(), random.Next()) * kTreeCell;
                    float forest = Forest(xz.x, xz.y);
                    float chance = forest > 0.25f ? 0.75f : 0.06f;
                    float roll = random.Next();
                    bool rock = roll > 0.97f;
                    // One roll decides both. Open land gets a tree up to 0.06, a rock above 0.97
                    // and nothing between; woodland raises the tree limit to 0.75. Most open cells
                    // end here, before the costlier ground queries.
                    if (roll > chance && !rock) continue;
                    float road = site.ground.RoadDistance(xz);
                    if (road < 24.0f || site.ground.InPad(xz, 40.0f)) continue;
                    GroundShape::Sample ground = site.ground.At(xz);
                    if (ground.kind != GroundShape::Kind::Natural && road < 40.0f) continue;
                    // Sunk 10 cm so that the foot does not hover where the ground falls away.
                    glm::vec3 base(xz.x, ground.height - 0.1f, xz.y);
                    float shade = random.Range(0.8f, 1.15f);
                    if (rock) {
                        float size = random.Range(1.0f, 3.2f);
                        content.At(SectionContent::Kind::Rocks, xz)
                            .Lump(base, { size * 1.3f, size * 0.7f, size }, random.Range(0.0f, 360.0f),
                                glm::vec4(0.45f * shade, 0.44f * shade, 0.42f * shade, 1.0f));
                        ++counts.rocks;
                        continue;
                    }
                    MeshBuilder& trees = content.At(SectionContent::Kind::Trees, xz);
                    // Above a height of 30 only conifers grow; below it about three trees in ten
                    // are birches.
                    if (random.Next() < 0.7f || ground.height > 30.0f)
                        Conifer(trees, base, random.Range(9.0f, 17.0f), shade);
                    else
                        Birch(trees, base, random.Range(8.0f, 13.0f), random.Range(0.0f, 360.0f), shade);
                    ++counts.trees;
                }
            }
        }
    }

    // Grass in the verges, where it is seen from the cab.
    for (const WorldSite::RoadSamples& road : site.roads) {
        for (size_t k = 0; k + 1 < road.points.size(); k += 2) {
            if (road.tunnel[k]) continue;
            const glm::vec3& p = road.points[k];
            glm::vec3 flat = glm::normalize(glm::vec3(road.tangents[k].x, 0.0f, road.tangents[k].z));
            glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), flat);
            // Seeded by the sample and the road's place in the list, so reordering the roads
            // changes their grass.
            CellRandom random(static_cast<int>(k), static_cast<int>(&road - site.roads.data()), 7);
            for (int n = 0; n < 3; ++n) {
                float side = random.Next() < 0.5f ? -1.0f : 1.0f;
                float out = road.halfWidth + random.Range(3.0f, 40.0f);
                glm::vec3 at = p + right * side * out + flat * random.Range(-4.0f, 4.0f);
                glm::vec2 xz(at.x, at.z);
                // Beside a straight road a tuft is at least 3 m clear already; this catches the
                // inside of bends and other roads close by. A rejected tuft is not tried again.
                if (site.ground.RoadDistance(xz) < road.halfWidth + 2.5f || site.ground.InPad(xz, 10.0f)) continue;
                float y = site.ground.At(xz).height;
                float shade = random.Range(0.75f, 1.1f);
                Tuft(content.At(SectionContent::Kind::Grass, xz), { at.x, y - 0.05f, at.z }, random.Range(0.5f, 1.0f),
                    random.Range(0.0f, 360.0f), glm::vec4(0.30f * shade, 0.45f * shade, 0.16f * shade, 1.0f));
                ++counts.tufts;
            }
        }
    }
    return counts;
}

} // namespace game
