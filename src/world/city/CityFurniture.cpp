/*
 * Turns a finished CityPlan into faces and box colliders for the yard, the stations, the signs,
 * the lamps and the plants. BuildProps and BuildNature are the two entry points, and the helpers
 * above them each append one kind of object to the mesh builder chosen by material kind, so
 * nothing is kept between calls. Whatever should stop a vehicle also needs its own call to Solid,
 * because drawing a shape gives it no collision. Plan positions are two-dimensional, and their y
 * is the city's z; heights come from the yard height or from plan.Height(z).
 */
#include "world/city/CityFurniture.h"

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "world/city/CityBuildings.h"
#include "world/city/CityMeshes.h"

namespace game {

namespace {

using Kind = CityMaterials::Kind;
using Rect = CityPlan::Rect;

// Mixes the bits of x with shifts and one multiply; unsigned overflow simply wraps, so the result
// is the same on every run. Zero maps to zero, so a caller that chains it must add something
// first.
uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return x;
}

// Adds one more box collider to the shared object, so the corners are in the city's frame like the
// mesh faces. Each component of lo must be below that of hi, or the size turns negative.
void Solid(engine::GameObject& colliders, const glm::vec3& lo, const glm::vec3& hi)
{
    auto* box = colliders.Add<engine::BoxCollider>();
    box->center = (lo + hi) * 0.5f;
    box->size = hi - lo;
}

// A fence panel run from a to b (flat ground at y): posts, two rails and a see-through mesh.
void Fence(CityMeshes& props, engine::GameObject& colliders, glm::vec2 a, glm::vec2 b, float y)
{
    const glm::vec4 post { 0.5f, 0.52f, 0.55f, 1.0f };
    const glm::vec4 mesh { 0.62f, 0.64f, 0.66f, 1.0f };
    const float length = glm::distance(a, b);
    // Very short runs are dropped, which also keeps the division below from dividing by zero when
    // a and b coincide.
    if (length < 0.5f) return;
    const glm::vec2 dir = (b - a) / length;
    // This counts the gaps, and the loop places one post more, so both ends get one. A 10 m run
    // gives 3 + 1 = 4 gaps and 5 posts, 2.5 m apart; the gaps stay under about 3 m.
    const int posts = static_cast<int>(length / 3.0f) + 1;
    for (int i = 0; i <= posts; ++i) {
        glm::vec2 p = a + dir * (length * i / posts);
        props[Kind::Painted].Box({ p.x - 0.06f, y, p.y - 0.06f }, { p.x + 0.06f, y + 2.2f, p.y + 0.06f }, post);
    }
    const glm::vec3 normal { -dir.y, 0.0f, dir.x };
    props[Kind::Glass].TwoSidedQuad(
        { a.x, y + 0.1f, a.y }, { b.x, y + 0.1f, b.y }, { b.x, y + 2.1f, b.y }, { a.x, y + 2.1f, a.y }, normal, mesh);
    // The padding gives a straight run a collider 0.1 m thick instead of a flat one. The box
    // follows the axes, so a slanting run would block its whole bounding rectangle; the yard fence
    // only passes runs along x or z.
    const glm::vec2 lo = glm::min(a, b) - 0.05f, hi = glm::max(a, b) + 0.05f;
    Solid(colliders, { lo.x, y, lo.y }, { hi.x, y + 2.2f, hi.y });
}

// The post stands at the lamp's position and the arm reaches 1.8 times lamp.arm from it, with the
// glowing head centred on its end. Lamps get no collider.
void Lamp(CityMeshes& props, const CityPlan::Lamp& lamp, float y, float height)
{
    const glm::vec4 pole { 0.28f, 0.3f, 0.32f, 1.0f };
    const glm::vec2 p = lamp.position;
    props[Kind::Painted].Box({ p.x - 0.1f, y, p.y - 0.1f }, { p.x + 0.1f, y + height, p.y + 0.1f }, pole);
    const glm::vec2 end = p + lamp.arm * 1.8f;
    // Taking the minimum and maximum lets the arm point either way along an axis and still give a
    // box with ordered corners.
    const glm::vec2 lo = glm::min(p, end) - 0.06f, hi = glm::max(p, end) + 0.06f;
    props[Kind::Painted].Box({ lo.x, y + height - 0.12f, lo.y }, { hi.x, y + height, hi.y }, pole);
    props[Kind::LampGlow].Box({ end.x - 0.3f, y + height - 0.3f, end.y - 0.3f },
        { end.x + 0.3f, y + height - 0.08f, end.y + 0.3f }, { 1.0f, 0.92f, 0.72f, 1.0f });
}

void Containers(const CityPlan& plan, CityMeshes& props, engine::GameObject& colliders)
{
    static const glm::vec4 kColours[] = { { 0.7f, 0.15f, 0.12f, 1 }, { 0.12f, 0.35f, 0.6f, 1 },
        { 0.15f, 0.5f, 0.3f, 1 }, { 0.85f, 0.55f, 0.12f, 1 }, { 0.55f, 0.55f, 0.58f, 1 }, { 0.35f, 0.2f, 0.45f, 1 } };
    for (const CityPlan::Container& c : plan.containers) {
        const glm::vec2 half = c.alongX ? glm::vec2(6.05f, 1.22f) : glm::vec2(1.22f, 6.05f);
        // The hash is chained from level to level, so a stack's colours follow from its seed alone
        // and stay the same each time the city is built.
        uint32_t n = c.seed;
        for (int level = 0; level < c.levels; ++level) {
            // Adding 7 keeps a seed of zero from hashing to zero again and again, which would
            // paint the whole stack in the first colour.
            n = Hash(n + 7);
            const float y0 = plan.yardHeight + level * 2.6f;
            const glm::vec4 colour = kColours[n % 6];
            // Levels are 2.6 m apart but each box is 2.59 m tall, so a 1 cm gap keeps the top of
            // one from lying in the same plane as the bottom of the next.
            const glm::vec3 lo { c.centre.x - half.x, y0, c.centre.y - half.y },
                hi { c.centre.x + half.x, y0 + 2.59f, c.centre.y + half.y };
            props[Kind::Painted].Box(lo, hi, colour);
            // Corrugation ribs along the long sides.
            const glm::vec4 rib = colour * 0.8f;
            // Ribs run from -5.5 to 5.5 in steps of 1.1, which makes 11 per side; the limit of 5.6
            // leaves room for rounding so the last one is not lost.
            for (float t = -5.5f; t <= 5.6f; t += 1.1f) {
                if (c.alongX)
                    for (float s : { lo.z - 0.04f, hi.z })
                        props[Kind::Painted].Box({ c.centre.x + t - 0.12f, y0 + 0.1f, s },
                            { c.centre.x + t + 0.12f, y0 + 2.5f, s + 0.04f }, rib);
                else
                    for (float s : { lo.x - 0.04f, hi.x })
                        props[Kind::Painted].Box({ s, y0 + 0.1f, c.centre.y + t - 0.12f },
                            { s + 0.04f, y0 + 2.5f, c.centre.y + t + 0.12f }, rib);
            }
        }
        // One box covers the whole stack, so its height must keep using the same 2.6 m step as the
        // levels above.
        Solid(colliders, { c.centre.x - half.x, plan.yardHeight, c.centre.y - half.y },
            { c.centre.x + half.x, plan.yardHeight + c.levels * 2.6f, c.centre.y + half.y });
    }
}

void Sign(CityMeshes& props, glm::vec2 at, float y, float height, const glm::vec4& board, bool alongX)
{
    const glm::vec4 post { 0.3f, 0.3f, 0.32f, 1.0f };
    const glm::vec2 off = alongX ? glm::vec2(1.6f, 0.0f) : glm::vec2(0.0f, 1.6f);
    for (float s : { -1.0f, 1.0f }) {
        glm::vec2 p = at + off * s;
        // The posts reach into the ground, which lies a little under the streets and the yard.
        props[Kind::Painted].Box({ p.x - 0.1f, y - 0.6f, p.y - 0.1f }, { p.x + 0.1f, y + height, p.y + 0.1f }, post);
    }
    const glm::vec2 h = alongX ? glm::vec2(2.0f, 0.12f) : glm::vec2(0.12f, 2.0f);
    props[Kind::Painted].Box(
        { at.x - h.x, y + height - 1.6f, at.y - h.y }, { at.x + h.x, y + height, at.y + h.y }, board);
    // A lit strip under the board shows it at night.
    props[Kind::LampGlow].Box({ at.x - h.x * 0.9f, y + height - 1.75f, at.y - h.y * 1.3f },
        { at.x + h.x * 0.9f, y + height - 1.62f, at.y + h.y * 1.3f }, { 1.0f, 0.95f, 0.8f, 1.0f });
    props[Kind::Paint].Box({ at.x - h.x * 0.8f, y + height - 1.0f, at.y - h.y * 1.2f },
        { at.x + h.x * 0.8f, y + height - 0.6f, at.y + h.y * 1.2f }, { 0.95f, 0.95f, 0.95f, 1.0f });
}

void Stations(const CityPlan& plan, CityMeshes& props, engine::GameObject& colliders)
{
    // The repair shop: a workshop hall with a wide door facing its bay.
    {
        const CityPlan::Station& s = plan.repair;
        // Height takes a z, which is the y of a plan point; the hall stands level at the height
        // found at its centre.
        const float y = plan.Height(s.building.Centre().y);
        CityPlan::Building hall;
        hall.footprint = s.building;
        hall.base = y;
        hall.height = 7.5f;
        hall.kind = CityPlan::Kind::Warehouse;
        hall.wall = { 0.82f, 0.84f, 0.86f };
        hall.roof = { 0.2f, 0.35f, 0.6f };
        hall.seed = 17;
        CityBuildings::Add(hall, props);
        // CityBuildings::Add only receives the meshes, so the collider is added here and its 7.5
        // must match hall.height.
        Solid(colliders, { s.building.min.x, y, s.building.min.y }, { s.building.max.x, y + 7.5f, s.building.max.y });
        // Side points away from the street, so subtracting it puts the sign at the hall's street
        // edge, 2.5 m beyond its far end in z.
        const glm::vec2 signAt { s.building.Centre().x - s.side * (s.building.Size().x * 0.5f + 0.2f),
            s.building.max.y + 2.5f };
        Sign(props, signAt, y, 5.5f, { 0.15f, 0.3f, 0.65f, 1.0f }, true);
    }
    // The fuel station: a canopy on four pillars over the bay, pumps on islands at its sides.
    {
        const CityPlan::Station& s = plan.fuel;
        const float y = plan.Height(s.volume.Centre().y);
        const Rect& c = s.building;
        const glm::vec4 white { 0.92f, 0.92f, 0.9f, 1.0f }, red { 0.75f, 0.12f, 0.1f, 1.0f };
        props[Kind::Painted].Box({ c.min.x, y + 5.6f, c.min.y }, { c.max.x, y + 6.4f, c.max.y }, white);
        props[Kind::Painted].Box(
            { c.min.x - 0.05f, y + 6.0f, c.min.y - 0.05f }, { c.max.x + 0.05f, y + 6.4f, c.max.y + 0.05f }, red);
        // The light panel hangs 2 cm below the canopy's underside so the two faces do not share a
        // plane, and it faces down.
        props[Kind::LampGlow].Quad({ c.min.x + 1, y + 5.58f, c.min.y + 1 }, { c.max.x - 1, y + 5.58f, c.min.y + 1 },
            { c.max.x - 1, y + 5.58f, c.max.y - 1 }, { c.min.x + 1, y + 5.58f, c.max.y - 1 }, { 0, -1, 0 },
            { 1.0f, 0.97f, 0.9f, 1.0f });
        for (float x : { c.min.x + 0.4f, c.max.x - 0.4f })
            for (float z : { c.min.y + 2.0f, c.max.y - 2.0f }) {
                props[Kind::Painted].Box({ x - 0.25f, y, z - 0.25f }, { x + 0.25f, y + 5.6f, z + 0.25f }, white);
                // Each pillar has its own collider and the canopy has none, which leaves the bay
                // between them open to drive through.
                Solid(colliders, { x - 0.25f, y, z - 0.25f }, { x + 0.25f, y + 5.6f, z + 0.25f });
            }
        // Pump islands sit just outside the bay, on its far side from the street.
        const float ix = s.side > 0 ? s.volume.max.x + 0.9f : s.volume.min.x - 0.9f;
        for (float z : { s.volume.Centre().y - 4.0f, s.volume.Centre().y + 4.0f }) {
            props[Kind::Concrete].Box({ ix - 0.6f, y, z - 1.8f }, { ix + 0.6f, y + 0.2f, z + 1.8f }, glm::vec4(1.0f));
            props[Kind::Painted].Box({ ix - 0.35f, y + 0.2f, z - 0.5f }, { ix + 0.35f, y + 1.9f, z + 0.5f }, red);
            props[Kind::LampGlow].Box(
                { ix - 0.38f, y + 1.3f, z - 0.3f }, { ix + 0.38f, y + 1.6f, z + 0.3f }, { 0.6f, 0.9f, 1.0f, 1.0f });
            // The collider takes the island's full footprint up to the pump's top, so it blocks
            // more than the pump alone.
            Solid(colliders, { ix - 0.6f, y, z - 1.8f }, { ix + 0.6f, y + 1.9f, z + 1.8f });
        }
        const float shopX = ix + s.side * 5.0f;
        CityPlan::Building shop;
        shop.footprint = Rect::Around({ shopX, s.volume.Centre().y }, { 7.0f, 10.0f });
        shop.base = y;
        shop.height = 3.6f;
        shop.floorHeight = 3.6f;
        shop.kind = CityPlan::Kind::Block;
        shop.wall = { 0.9f, 0.9f, 0.88f };
        shop.roof = { 0.75f, 0.12f, 0.1f };
        shop.seed = 23;
        CityBuildings::Add(shop, props);
        Solid(colliders, { shop.footprint.min.x, y, shop.footprint.min.y },
            { shop.footprint.max.x, y + 3.6f, shop.footprint.max.y });
        Sign(props, { c.Centre().x, c.max.y + 3.0f }, y, 7.0f, red, true);
    }
}

} // namespace

void CityFurniture::BuildProps(const CityPlan& plan, CityMeshes& props, engine::GameObject& colliders)
{
    const float y = plan.yardHeight;
    const Rect& yard = plan.yard;
    // The fence round the yard, open at the gate where the main street comes in.
    const float gate = CityPlan::kFenceGate * 0.5f;
    Fence(props, colliders, { yard.min.x, yard.min.y }, { yard.max.x, yard.min.y }, y);
    Fence(props, colliders, { yard.min.x, yard.min.y }, { yard.min.x, yard.max.y }, y);
    Fence(props, colliders, { yard.max.x, yard.min.y }, { yard.max.x, yard.max.y }, y);
    // The side at the yard's largest z is fenced in two runs that leave a gap centred on x = 0,
    // kFenceGate wide.
    Fence(props, colliders, { yard.min.x, yard.max.y }, { -gate, yard.max.y }, y);
    Fence(props, colliders, { gate, yard.max.y }, { yard.max.x, yard.max.y }, y);
    Containers(plan, props, colliders);

    // The company office beside the yard and its sign at the gate.
    CityPlan::Building office;
    office.footprint = plan.company;
    office.base = y;
    office.height = 9.0f;
    office.floorHeight = 3.0f;
    office.kind = CityPlan::Kind::Block;
    office.wall = { 0.93f, 0.6f, 0.15f };
    office.roof = { 0.25f, 0.25f, 0.28f };
    office.seed = 5;
    CityBuildings::Add(office, props);
    Solid(
        colliders, { plan.company.min.x, y, plan.company.min.y }, { plan.company.max.x, y + 9.0f, plan.company.max.y });
    Sign(props, plan.companySign, y, 6.0f, { 0.93f, 0.6f, 0.15f, 1.0f }, true);

    Stations(plan, props, colliders);
    // The job board: a notice board on legs beside its drive-in point (no collider: it stands off the road).
    Sign(props, plan.boardSign, plan.Height(plan.boardSign.y), 3.2f, { 0.2f, 0.45f, 0.25f, 1.0f }, false);

    for (size_t i = 0; i < plan.lamps.size(); ++i) {
        // The last four entries of plan.lamps are treated as yard lamps, so their order in the
        // plan matters. With 20 lamps these are 16 to 19. Adding 4 to i, rather than subtracting
        // it from the size, avoids unsigned wrap-around in a short list.
        const bool yardLamp = i + 4 >= plan.lamps.size();
        // Street lamps are raised by 0.15 m, the same as CityGround::kKerb, so they stand on the
        // pavement; change the two together.
        Lamp(props, plan.lamps[i], yardLamp ? y : plan.Height(plan.lamps[i].position.y) + 0.15f,
            yardLamp ? 10.0f : 7.0f);
    }
}

void CityFurniture::BuildNature(const CityPlan& plan, CityMeshes& trees, CityMeshes& grass)
{
    const glm::vec4 bark { 0.33f, 0.24f, 0.16f, 1.0f };
    for (const CityPlan::Tree& t : plan.trees) {
        // Sinking the base by 0.2 m hides the trunk's foot where the ground is uneven or slopes.
        const float y = plan.Height(t.position.y) - 0.2f;
        const glm::vec3 base { t.position.x, y, t.position.y };
        const float s = t.scale;
        trees[Kind::Painted].Cylinder(base, 0.22f * s, 2.2f * s, 5, bark);
        if (t.conifer) {
            const glm::vec4 needles { 0.12f, 0.3f + 0.05f * s, 0.15f, 1.0f };
            // The two cones overlap: at scale 1 the lower spans 1.4 to 6.4 m above the base and
            // the upper 3.6 to 7.8 m.
            trees[Kind::Painted].Cone(base + glm::vec3(0, 1.4f * s, 0), 2.6f * s, 5.0f * s, 7, needles);
            trees[Kind::Painted].Cone(base + glm::vec3(0, 3.6f * s, 0), 1.9f * s, 4.2f * s, 7, needles * 1.1f);
        } else {
            const glm::vec4 leaves { 0.25f, 0.45f + 0.05f * s, 0.18f, 1.0f };
            // The crown starts at 2.0, inside the 2.2 trunk, and ends at 4.8, where the cone above
            // begins; all three scale together, so no gap opens.
            trees[Kind::Painted].Cylinder(base + glm::vec3(0, 2.0f * s, 0), 2.4f * s, 2.8f * s, 7, leaves);
            trees[Kind::Painted].Cone(base + glm::vec3(0, 4.8f * s, 0), 2.4f * s, 1.4f * s, 7, leaves * 1.1f);
        }
    }
    // A tuft packs its x, its z and its size into g.x, g.y and g.z.
    for (const glm::vec3& g : plan.grass) {
        const float y = plan.Height(g.y) - 0.05f;
        const float h = 0.5f * g.z, w = 0.6f * g.z;
        const glm::vec4 colour { 0.35f, 0.55f, 0.22f, 1.0f };
        for (int k = 0; k < 3; ++k) {
            // Three crossed blades 60 degrees apart look alike from all round, since each is
            // two-sided. The turn taken from g.x varies the tufts without random numbers: x = 10
            // gives 130, 190 and 250 degrees.
            const float a = glm::radians(60.0f * k + g.x * 13.0f);
            const glm::vec3 d { std::sin(a) * w, 0.0f, std::cos(a) * w };
            const glm::vec3 c { g.x, y, g.y };
            grass[Kind::Painted].TwoSidedQuad(c - d, c + d, c + d + glm::vec3(0, h, 0), c - d + glm::vec3(0, h, 0),
                glm::vec3(d.z, 0.0f, -d.x), colour);
        }
    }
}

} // namespace game
