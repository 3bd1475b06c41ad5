/*
 * Draws the plan's buildings into meshes shared by the whole city, sorted by material kind, and
 * gives each building one box collider. Build passes each building to Add, which picks the shapes
 * for its kind and leaves openings to Windows and Door. Coordinates are in the city's frame, with
 * footprint y standing for z. Lit windows follow from the building's seed alone, so the same plan
 * lights the same ones.
 */
#include "world/city/CityBuildings.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "world/city/CityMeshes.h"

namespace game {

namespace {

using Kind = CityMaterials::Kind;
using BKind = CityPlan::Kind;

glm::vec4 Rgba(const glm::vec3& c) { return { c, 1.0f }; }

// Mixes the bits by shifts and wrapping multiplications. Zero maps to zero, which is why Windows
// hashes n + 1: a chain that reached zero would otherwise stay there.
uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Windows on the four walls of a box, floor by floor; about a third of them lit. `bands` draws
// one glazed strip per floor (towers, offices) instead of single windows.
void Windows(CityMeshes& meshes, const glm::vec3& lo, const glm::vec3& hi, float floorHeight, int firstFloor,
    bool bands, uint32_t seed, float width = 1.3f)
{
    // Metres the glass stands in front of the wall, so that the two surfaces do not flicker
    // through each other.
    const float out = 0.06f;
    // Only whole floors count: a 10 m wall with 3 m floors gets 3 rows, and a wall lower than one
    // floor gets none.
    const int floors = std::max(0, static_cast<int>((hi.y - lo.y) / floorHeight));
    const glm::vec4 dark { 0.28f, 0.34f, 0.42f, 1.0f };
    const glm::vec4 lit { 1.0f, 0.82f, 0.5f, 1.0f };
    // One chain runs through all faces and floors, so a change to the loop order or the number of
    // windows changes which later ones are lit.
    uint32_t n = seed;
    for (int face = 0; face < 4; ++face) {
        // Faces 0 and 1 are the low and high z walls and run along x; faces 2 and 3 are the low
        // and high x walls and run along z.
        const bool alongX = face < 2;
        const float sign = (face % 2 == 0) ? -1.0f : 1.0f;
        const float length = alongX ? hi.x - lo.x : hi.z - lo.z;
        const float start = alongX ? lo.x : lo.z;
        const float fixed = alongX ? (sign < 0 ? lo.z - out : hi.z + out) : (sign < 0 ? lo.x - out : hi.x + out);
        const glm::vec3 normal = alongX ? glm::vec3(0, 0, sign) : glm::vec3(sign, 0, 0);
        auto at = [&](float t, float y) {
            return alongX ? glm::vec3(start + t, y, fixed) : glm::vec3(fixed, y, start + t);
        };
        // A 10 m wall gets 3 cells of 3.33 m. At least one cell keeps the division below valid on
        // walls shorter than 3.2 m.
        const int count = std::max(1, static_cast<int>(length / 3.2f));
        const float cell = length / count;
        for (int f = firstFloor; f < floors; ++f) {
            // Glass fills 30% to 80% of the floor's height: 0.9 m to 2.4 m above the floor when
            // floors are 3 m.
            const float y0 = lo.y + f * floorHeight + floorHeight * 0.3f, y1 = y0 + floorHeight * 0.5f;
            if (bands) {
                n = Hash(n + 1);
                // Strips are lit one time in four, single windows one time in three.
                CityMeshBuilder& m = meshes[(n % 4 == 0) ? Kind::LitWindows : Kind::Glass];
                m.Quad(at(0.6f, y0), at(length - 0.6f, y0), at(length - 0.6f, y1 + 0.3f), at(0.6f, y1 + 0.3f), normal,
                    (n % 4 == 0) ? lit : dark);
                continue;
            }
            for (int w = 0; w < count; ++w) {
                n = Hash(n + 1);
                const bool on = n % 3 == 0;
                // The 80% limit keeps a window inside its cell on very short walls: a 1.5 m wall
                // gets one 1.2 m wide, not 1.3 m.
                const float c = (w + 0.5f) * cell, half = std::min(width, cell * 0.8f) * 0.5f;
                meshes[on ? Kind::LitWindows : Kind::Glass].Quad(
                    at(c - half, y0), at(c + half, y0), at(c + half, y1), at(c - half, y1), normal, on ? lit : dark);
            }
        }
    }
}

void Door(
    CityMeshes& meshes, const glm::vec3& lo, const glm::vec3& hi, float width, float height, const glm::vec4& colour)
{
    // On the face toward the nearer street (the side of the footprint nearest x = 0).
    const bool east = std::abs(hi.x) > std::abs(lo.x);
    // A footprint from x = 20 to 32 has its far side at 32, so the door goes to x = 19.95 and
    // faces -x. The 5 cm keep it in front of the wall.
    const float x = east ? lo.x - 0.05f : hi.x + 0.05f;
    const float zc = (lo.z + hi.z) * 0.5f;
    meshes[Kind::Painted].Quad({ x, lo.y, zc - width * 0.5f }, { x, lo.y, zc + width * 0.5f },
        { x, lo.y + height, zc + width * 0.5f }, { x, lo.y + height, zc - width * 0.5f }, { east ? -1.0f : 1.0f, 0, 0 },
        colour);
}

} // namespace

void CityBuildings::Add(const CityPlan::Building& b, CityMeshes& meshes)
{
    // This reference is used after other kinds are looked up in meshes, so a lookup must not move
    // the builders already there.
    CityMeshBuilder& painted = meshes[Kind::Painted];
    const glm::vec2 fmin = b.footprint.min, fmax = b.footprint.max;
    // Walls reach 1.5 m below the base, so no gap shows where the ground falls away. Doors and
    // most windows measure from floorLo instead, which starts at the base.
    const glm::vec3 lo { fmin.x, b.base - 1.5f, fmin.y }, hi { fmax.x, b.base + b.height, fmax.y };
    const glm::vec3 floorLo { lo.x, b.base, lo.z };
    const glm::vec4 wall = Rgba(b.wall), roof = Rgba(b.roof);
    // The shorter side sets the roof's rise, so a long building does not get a towering roof.
    const float span = std::min(fmax.x - fmin.x, fmax.y - fmin.y);
    const glm::vec4 doorColour { 0.25f, 0.18f, 0.12f, 1.0f };
    switch (b.kind) {
    case BKind::Block:
    case BKind::Tower: {
        painted.Box(lo, hi, wall);
        painted.Box({ lo.x - 0.2f, hi.y, lo.z - 0.2f }, { hi.x + 0.2f, hi.y + 0.8f, hi.z + 0.2f }, roof);
        if (b.kind == BKind::Tower) {
            // A narrower crown and a mast make the skyline.
            const glm::vec3 c { (lo.x + hi.x) * 0.5f, hi.y + 0.8f, (lo.z + hi.z) * 0.5f };
            const glm::vec3 half { (hi.x - lo.x) * 0.3f, 0.0f, (hi.z - lo.z) * 0.3f };
            painted.Box(c - half, c + half + glm::vec3(0, 6.0f, 0), roof);
            // The mast starts on top of the 6 m crown and is 12 m high, which puts the lamp at 18
            // m above the parapet.
            painted.Cylinder(c + glm::vec3(0, 6.0f, 0), 0.3f, 12.0f, 6, { 0.7f, 0.7f, 0.72f, 1.0f });
            meshes[Kind::LampGlow].Box(
                c + glm::vec3(-0.5f, 18.0f, -0.5f), c + glm::vec3(0.5f, 19.0f, 0.5f), { 1.0f, 0.2f, 0.15f, 1.0f });
        }
        // Blocks above 20 m get glazed strips like towers.
        Windows(meshes, floorLo, hi, b.floorHeight, 0, b.kind == BKind::Tower || b.height > 20.0f, b.seed);
        break;
    }
    case BKind::Stone: {
        painted.Box(lo, hi, wall);
        painted.Box({ lo.x - 0.3f, hi.y - 0.5f, lo.z - 0.3f }, { hi.x + 0.3f, hi.y, hi.z + 0.3f }, wall * 0.85f);
        // A 10 m span gives a roof 3.5 m high; from 16 m on a flat slab is used, as the gable
        // would grow too tall.
        if (span < 16.0f)
            painted.GableRoof(
                { lo.x - 0.3f, hi.y, lo.z - 0.3f }, { hi.x + 0.3f, hi.y + span * 0.35f, hi.z + 0.3f }, roof);
        else
            painted.Box({ lo.x, hi.y, lo.z }, { hi.x, hi.y + 1.2f, hi.z }, roof);
        Windows(meshes, floorLo, hi, b.floorHeight, 0, false, b.seed, 1.0f);
        Door(meshes, floorLo, hi, 1.6f, 2.6f, doorColour);
        break;
    }
    case BKind::Church: {
        // Nave with a steep roof and a steeple at the street end.
        const float width = std::min(fmax.x - fmin.x, 14.0f);
        const float cx = (fmin.x + fmax.x) * 0.5f;
        const glm::vec3 nLo { cx - width * 0.5f, lo.y, fmin.y }, nHi { cx + width * 0.5f, b.base + b.height, fmax.y };
        painted.Box(nLo, nHi, wall);
        painted.GableRoof(
            { nLo.x - 0.4f, nHi.y, nLo.z - 0.4f }, { nHi.x + 0.4f, nHi.y + width * 0.6f, nHi.z + 0.4f }, roof);
        // The tower rises 10 m above the eaves. The steepest nave roof rises 14 * 0.6 = 8.4 m, so
        // the tower always clears the ridge.
        const glm::vec3 tLo { cx - 2.5f, lo.y, fmax.y - 5.5f },
            tHi { cx + 2.5f, b.base + b.height + 10.0f, fmax.y - 0.5f };
        painted.Box(tLo, tHi, wall);
        painted.Cone({ cx, tHi.y, (tLo.z + tHi.z) * 0.5f }, 3.2f, 10.0f, 8, roof);
        Windows(meshes, { nLo.x, b.base, nLo.z }, { nHi.x, nHi.y, tLo.z - 1.0f }, b.height, 0, false, b.seed, 1.4f);
        break;
    }
    case BKind::House:
    case BKind::Chalet: {
        const bool chalet = b.kind == BKind::Chalet;
        painted.Box(lo, hi, wall);
        const float eave = chalet ? 1.0f : 0.4f;
        // On a 10 m span a chalet's roof rises 5.5 m and a house's 3.5 m.
        painted.GableRoof({ lo.x - eave, hi.y, lo.z - eave },
            { hi.x + eave, hi.y + span * (chalet ? 0.55f : 0.35f), hi.z + eave }, roof);
        // Corner boards and a trim line under the eaves.
        const glm::vec4 trim = chalet ? glm::vec4(0.92f, 0.9f, 0.85f, 1.0f) : glm::vec4(0.95f, 0.95f, 0.93f, 1.0f);
        for (float x : { lo.x, hi.x })
            for (float z : { lo.z, hi.z })
                painted.Box({ x - 0.15f, b.base, z - 0.15f }, { x + 0.15f, hi.y, z + 0.15f }, trim);
        if (chalet && b.height > 4.0f) {
            // A wooden balcony along the long side at the first floor.
            const bool alongX = hi.x - lo.x >= hi.z - lo.z;
            const glm::vec4 wood { 0.4f, 0.26f, 0.14f, 1.0f };
            const float y = b.base + b.floorHeight;
            // Either way the balcony hangs 1.4 m out on the low side, beyond the footprint and so
            // beyond the collider.
            if (alongX)
                painted.Box({ lo.x, y, lo.z - 1.4f }, { hi.x, y + 1.0f, lo.z }, wood);
            else
                painted.Box({ lo.x - 1.4f, y, lo.z }, { lo.x, y + 1.0f, hi.z }, wood);
        }
        Windows(meshes, floorLo, hi, b.floorHeight, 0, false, b.seed, chalet ? 1.6f : 1.1f);
        Door(meshes, floorLo, hi, 1.1f, 2.2f, doorColour);
        break;
    }
    case BKind::Warehouse: {
        painted.Box(lo, hi, wall);
        painted.GableRoof({ lo.x - 0.3f, hi.y, lo.z - 0.3f }, { hi.x + 0.3f, hi.y + span * 0.15f, hi.z + 0.3f }, roof);
        // The door shrinks with the building: at most half the wall's length, and its top at least
        // 1 m under the eaves.
        Door(meshes, floorLo, hi, std::min(6.0f, (hi.z - lo.z) * 0.5f), std::min(5.0f, b.height - 1.0f),
            { 0.45f, 0.47f, 0.5f, 1.0f });
        Windows(meshes, { lo.x, hi.y - 2.2f, lo.z }, { hi.x, hi.y - 0.2f, hi.z }, 2.0f, 0, true, b.seed);
        break;
    }
    case BKind::Elevator: {
        // A prairie grain elevator: the tall bin house, its head house, silos and a low annex.
        const float cx = (fmin.x + fmax.x) * 0.5f, cz = (fmin.y + fmax.y) * 0.5f;
        // Half the bin house's width, at most 5 m, so the house stays square and inside the
        // footprint.
        const float w = std::min(span, 10.0f) * 0.5f;
        const glm::vec3 eLo { cx - w, lo.y, cz - w }, eHi { cx + w, b.base + b.height, cz + w };
        painted.Box(eLo, eHi, wall);
        painted.Box({ cx - w * 0.5f, eHi.y, cz - w * 0.6f }, { cx + w * 0.5f, eHi.y + 5.0f, cz + w * 0.6f }, wall);
        painted.GableRoof(
            { cx - w * 0.6f, eHi.y + 5.0f, cz - w * 0.7f }, { cx + w * 0.6f, eHi.y + 7.5f, cz + w * 0.7f }, roof);
        // The head house stands up through this roof, which rises only 2 m against its 5 m walls.
        painted.GableRoof({ eLo.x - 0.2f, eHi.y, eLo.z - 0.2f }, { eHi.x + 0.2f, eHi.y + 2.0f, eHi.z + 0.2f }, roof);
        // A painted band where the name would be.
        painted.Box({ eLo.x - 0.05f, eHi.y - 4.0f, eLo.z - 0.05f }, { eHi.x + 0.05f, eHi.y - 2.5f, eHi.z + 0.05f },
            { 0.95f, 0.95f, 0.9f, 1.0f });
        const glm::vec4 steel { 0.72f, 0.74f, 0.76f, 1.0f };
        // Silos of 3 m radius every 6.5 m leave 0.5 m between them, and the condition keeps each
        // one inside the footprint.
        for (float z = fmin.y + 3.2f; z + 3.0f <= fmax.y; z += 6.5f) {
            // Leaves out silos that would cut into the bin house. With z from 0 to 30 and w = 5,
            // the centres are 3.2, 9.7, 16.2 and 22.7; those closer than 8 m to 15 are skipped, so
            // only 3.2 remains.
            if (std::abs(z - cz) < w + 3.0f) continue;
            painted.Cylinder({ cx, lo.y, z }, 3.0f, b.height * 0.55f, 12, steel);
            painted.Cone({ cx, b.base + b.height * 0.55f, z }, 3.0f, 1.5f, 12, steel);
        }
        break;
    }
    }
}

void CityBuildings::Build(const CityPlan& plan, CityMeshes& meshes, engine::GameObject& colliders)
{
    for (const CityPlan::Building& b : plan.buildings) {
        Add(b, meshes);
        auto* box = colliders.Add<engine::BoxCollider>();
        const glm::vec2 c = b.footprint.Centre(), s = b.footprint.Size();
        // The box covers the full footprint from the base to the eaves. Roofs, spires and the wall
        // below the base are outside it, and a church blocks its whole footprint even where the
        // nave is narrower.
        box->center = { c.x, b.base + b.height * 0.5f, c.y };
        box->size = { s.x, b.height, s.y };
    }
}

} // namespace game
