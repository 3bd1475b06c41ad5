/*
 * Works out the ground plan of a town as plain data: streets, service stations, building lots,
 * containers, lamps, trees and grass. Make turns the layout's world positions into a frame centred
 * on the yard, with z running along the main street, then places things in order of priority. Each
 * later step tests its candidates against rectangles left by earlier ones, so the order of the
 * steps decides who gives way. All chance comes from one generator seeded by the city, so adding,
 * dropping or reordering a draw changes everything placed after it.
 */
#include "world/city/CityPlan.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace game {

namespace {

// The city's own small generator: the same seed gives the same town on every machine.
class CityRandom {
public:
    explicit CityRandom(uint32_t seed)
        : state(seed * 2654435761u + 0x9e3779b9u)
    {
        // Shifts and xors can never leave zero, so a zero state would return 0 for ever.
        if (state == 0) state = 1;
    }
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Splits the span into 100000 steps starting at lo: a draw ending in 50000 gives the middle.
    // One call uses one draw.
    float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 100000u) / 100000.0f; }
    int32_t Int(int32_t lo, int32_t hi)
    {
        // Both ends can come up: Int(5, 14) takes the remainder by 10, 0 to 9, and adds 5. With hi
        // one below lo the remainder would be by zero, so hi must not be less than lo.
        return lo + static_cast<int32_t>(Next() % static_cast<uint32_t>(hi - lo + 1));
    }
    // The roll stays below 1, so a chance of 1 always succeeds and a chance of 0 never does.
    bool Chance(float p) { return Range(0.0f, 1.0f) < p; }

private:
    uint32_t state;
};

using Rect = CityPlan::Rect;

constexpr float kSidewalk = 3.0f;
constexpr float kLotGap = 2.5f;

glm::vec3 Pick(CityRandom& random, std::initializer_list<glm::vec3> colours)
{
    // The list must hold at least one colour, or the remainder is taken by zero.
    auto index = random.Next() % colours.size();
    return *(colours.begin() + index);
}

// Metres between two rectangles; 0 when they touch or overlap.
float Gap(const Rect& a, const Rect& b)
{
    // On each axis one of the two differences is the distance and the other is negative; overlap
    // makes both negative and the clamp turns them into 0. Gaps of 3 along x and 4 along y give 5.
    return glm::length(glm::max(glm::max(a.min - b.max, b.min - a.max), glm::vec2(0.0f)));
}

bool Clear(const Rect& rect, const std::vector<Rect>& keepClear)
{
    return std::none_of(keepClear.begin(), keepClear.end(), [&](const Rect& other) { return rect.Overlaps(other); });
}

// A building of the city's style on a lot; `landmark` asks for the style's signature shape.
CityPlan::Building MakeBuilding(
    const std::string& style, const Rect& lot, bool landmark, bool onMain, CityRandom& random)
{
    CityPlan::Building b;
    b.footprint = lot;
    b.seed = random.Next();
    // Drawn for every style although only some read it, so the draws that follow do not depend on
    // the style's use of it.
    const float storey = random.Range(0.0f, 1.0f);
    if (style == "metro") {
        b.kind = landmark ? CityPlan::Kind::Tower : CityPlan::Kind::Block;
        b.floorHeight = 3.4f;
        // Towers get 22 to 38 floors, about 75 to 129 metres at 3.4 each; other lots are taller on
        // the main street than behind it.
        const int floors = landmark ? random.Int(22, 38) : onMain ? random.Int(5, 14) : random.Int(3, 8);
        b.height = floors * b.floorHeight;
        b.wall = Pick(random,
            { { 0.55f, 0.6f, 0.66f }, { 0.72f, 0.7f, 0.66f }, { 0.4f, 0.45f, 0.5f }, { 0.62f, 0.5f, 0.42f },
                { 0.8f, 0.78f, 0.72f } });
        b.roof = { 0.3f, 0.3f, 0.32f };
    } else if (style == "old") {
        b.kind = landmark ? CityPlan::Kind::Church : CityPlan::Kind::Stone;
        b.floorHeight = 3.6f;
        b.height = landmark ? 14.0f : random.Int(2, 5) * b.floorHeight;
        b.wall = Pick(random,
            { { 0.76f, 0.7f, 0.58f }, { 0.62f, 0.6f, 0.56f }, { 0.7f, 0.55f, 0.45f }, { 0.82f, 0.78f, 0.68f } });
        b.roof = Pick(random, { { 0.25f, 0.42f, 0.38f }, { 0.3f, 0.3f, 0.34f }, { 0.45f, 0.22f, 0.18f } });
    } else if (style == "prairie") {
        // The landmark test comes first, so a landmark never turns into a warehouse; of the rest
        // about three in ten do.
        b.kind = landmark   ? CityPlan::Kind::Elevator
            : storey < 0.3f ? CityPlan::Kind::Warehouse
                            : CityPlan::Kind::House;
        b.floorHeight = 3.0f;
        b.height = landmark ? random.Range(24.0f, 34.0f) : random.Int(1, 2) * b.floorHeight;
        b.wall = landmark
            ? Pick(random, { { 0.62f, 0.2f, 0.16f }, { 0.85f, 0.82f, 0.72f } })
            : Pick(random,
                { { 0.82f, 0.76f, 0.6f }, { 0.7f, 0.62f, 0.5f }, { 0.9f, 0.88f, 0.82f }, { 0.55f, 0.35f, 0.25f } });
        b.roof = { 0.35f, 0.33f, 0.3f };
    } else if (style == "mountain") {
        // Landmarks keep the same kind here and differ only in height.
        b.kind = CityPlan::Kind::Chalet;
        b.floorHeight = 3.0f;
        b.height = (landmark ? random.Int(3, 4) : random.Int(1, 3)) * b.floorHeight;
        b.wall = Pick(random,
            { { 0.45f, 0.3f, 0.18f }, { 0.55f, 0.38f, 0.22f }, { 0.86f, 0.84f, 0.78f }, { 0.38f, 0.26f, 0.16f } });
        b.roof = Pick(random, { { 0.22f, 0.22f, 0.24f }, { 0.35f, 0.18f, 0.14f }, { 0.2f, 0.28f, 0.22f } });
    } else {
        // "coastal" and "harbour": painted clapboard houses, warehouses by the water.
        const bool harbour = style == "harbour";
        b.kind = landmark                 ? CityPlan::Kind::Church
            : (harbour && storey < 0.35f) ? CityPlan::Kind::Warehouse
                                          : CityPlan::Kind::House;
        b.floorHeight = 3.0f;
        // Reads the kind chosen just above, so the kind has to be set first.
        b.height = landmark                       ? 11.0f
            : b.kind == CityPlan::Kind::Warehouse ? random.Range(6.0f, 9.0f)
                                                  : random.Int(1, 3) * b.floorHeight;
        b.wall = Pick(random,
            { { 0.85f, 0.2f, 0.18f }, { 0.95f, 0.78f, 0.2f }, { 0.2f, 0.45f, 0.75f }, { 0.25f, 0.6f, 0.4f },
                { 0.95f, 0.95f, 0.92f }, { 0.55f, 0.3f, 0.6f }, { 0.95f, 0.55f, 0.25f } });
        b.roof = Pick(random, { { 0.2f, 0.2f, 0.22f }, { 0.3f, 0.32f, 0.36f }, { 0.4f, 0.2f, 0.15f } });
        // Replaces the house colour already picked; a warehouse therefore uses one draw more than
        // a house does.
        if (b.kind == CityPlan::Kind::Warehouse)
            b.wall = Pick(random, { { 0.5f, 0.52f, 0.55f }, { 0.6f, 0.3f, 0.22f } });
    }
    return b;
}

} // namespace

bool CityPlan::Rect::Overlaps(const Rect& other) const
{
    // Strict comparisons: rectangles that only share an edge do not overlap, so things may be
    // placed exactly side by side.
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
}

bool CityPlan::Rect::Contains(glm::vec2 point) const
{
    // Unlike Overlaps, the edges count as inside.
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
}

float CityPlan::Height(float z) const
{
    if (mainStreet.empty()) return yardHeight;
    // The search expects the street points in order of rising z. Before the first and after the
    // last point the end heights carry on level. Between points at z 40, height 10 and z 80,
    // height 14, a z of 50 is a quarter of the way and gives 11.
    if (z <= mainStreet.front().z) return mainStreet.front().y;
    for (size_t i = 1; i < mainStreet.size(); ++i) {
        const glm::vec3& a = mainStreet[i - 1];
        const glm::vec3& b = mainStreet[i];
        // Two points at almost the same z would divide by nearly zero, so the later height is
        // taken as it is.
        if (z <= b.z) return b.z - a.z > 1e-4f ? glm::mix(a.y, b.y, (z - a.z) / (b.z - a.z)) : b.y;
    }
    return mainStreet.back().y;
}

glm::vec3 CityPlan::ToWorld(const glm::vec3& local) const
{
    // Only x and z are turned and shifted; y stays a world height in both frames, so local heights
    // can be compared with the yard's directly.
    glm::vec3 flat = rotation * glm::vec3(local.x, 0.0f, local.z);
    return { origin.x + flat.x, local.y, origin.z + flat.z };
}

glm::vec3 CityPlan::ToLocal(const glm::vec3& world) const
{
    glm::vec3 flat = glm::inverse(rotation) * glm::vec3(world.x - origin.x, 0.0f, world.z - origin.z);
    return { flat.x, world.y, flat.z };
}

float CityPlan::LocalYaw(const glm::quat& world) const { return engine::Math::Yaw(glm::inverse(rotation) * world); }

CityPlan CityPlan::Make(const WorldMap& map, const WorldMap::City& city, const CityLayout& layout)
{
    CityPlan plan;
    CityRandom random(city.seed);
    plan.name = city.name;
    plan.style = city.style;
    plan.origin = layout.yardCentre;
    plan.yardHeight = layout.yardCentre.y;
    // The frame turns about the vertical only, whatever the layout's slope.
    glm::vec3 forward = layout.frame * glm::vec3(0.0f, 0.0f, 1.0f);
    // The forward direction is flattened onto the ground to get the angle; if it points almost
    // straight up or down nothing usable is left, and the city's own heading is used.
    plan.yaw = glm::length(glm::vec2(forward.x, forward.z)) > 1e-4f ? glm::degrees(std::atan2(forward.x, forward.z))
                                                                    : city.heading;
    // ToLocal reads origin and rotation, so both have to be set before the first point is
    // converted below.
    plan.rotation = engine::Math::Euler(0.0f, plan.yaw, 0.0f);
    for (const glm::vec3& point : layout.mainStreet)
        plan.mainStreet.push_back(plan.ToLocal(point));
    // Without a main street a level, straight one runs from the yard's front edge to z 200, so
    // front() and back() below have points to read.
    if (plan.mainStreet.empty())
        plan.mainStreet = { { 0.0f, plan.yardHeight, layout.yardSize.y * 0.5f }, { 0.0f, plan.yardHeight, 200.0f } };

    const float yardHalfZ = layout.yardSize.y * 0.5f;
    const float streetStart = plan.mainStreet.front().z;
    const float streetEnd = plan.mainStreet.back().z;
    plan.yard = Rect::Around({ 0.0f, 0.0f }, layout.yardSize);

    // Half the zone less a 10 metre margin, at most 170: a zone 260 wide gives 120, one 400 wide
    // gives 170. Zones of 40 or less fall back to 140.
    const float townHalf
        = layout.cityZoneSize.x > 40.0f ? std::min(layout.cityZoneSize.x * 0.5f - 10.0f, 170.0f) : 140.0f;
    const float townBack = -yardHalfZ - 50.0f;
    const float townFront = streetEnd - 30.0f;

    // Streets: the main street, cross streets every hundred metres or so, back streets joining them.
    plan.streets.push_back({ { { -kMainHalfWidth, streetStart }, { kMainHalfWidth, streetEnd } }, true, kSidewalk });
    std::vector<float> crossings;
    // With a yard half depth of 40 and a street end at 200, the first crossing lies between 90 and
    // 110 and the next would be at least 175, past the limit of 130, so there is just one. A short
    // street may have none.
    for (float z = yardHalfZ + random.Range(50.0f, 70.0f); z < streetEnd - 70.0f; z += random.Range(85.0f, 115.0f))
        crossings.push_back(z);
    const float backX = std::min(townHalf * 0.55f, 80.0f);
    for (float z : crossings)
        plan.streets.push_back(
            { { { -townHalf, z - kSideHalfWidth }, { townHalf, z + kSideHalfWidth } }, false, 2.5f });
    // Back streets run from the first crossing to the last, so they need two. The extra two half
    // widths carry them across the full width of both end streets.
    if (crossings.size() >= 2)
        for (float side : { -1.0f, 1.0f })
            plan.streets.push_back(
                { Rect::Around({ side * backX, (crossings.front() + crossings.back()) * 0.5f },
                      { 2.0f * kSideHalfWidth, crossings.back() - crossings.front() + 2.0f * kSideHalfWidth }),
                    true, 2.5f });

    // Service stations beside the main street, where the layout puts their volumes.
    auto station = [&](const glm::vec3& world, glm::vec2 volumeSize, glm::vec2 buildingSize, bool canopy) {
        Station s;
        glm::vec3 local = plan.ToLocal(world);
        // Side is the sign that points away from the main street; a station exactly on the centre
        // line counts as right.
        s.side = local.x < 0.0f ? -1.0f : 1.0f;
        s.volume = Rect::Around({ local.x, local.z }, volumeSize);
        if (canopy) {
            s.building = Rect::Around({ local.x, local.z }, volumeSize + glm::vec2(4.0f, 6.0f));
        } else {
            // Stands the building beyond the volume with 2 metres between: a volume 10 wide at x
            // 20 ends at 25, and a building 16 wide gets its centre at 35, so it starts at 27.
            const float x = local.x + s.side * (volumeSize.x * 0.5f + 2.0f + buildingSize.x * 0.5f);
            s.building = Rect::Around({ x, local.z }, buildingSize);
        }
        const float nearEdge = s.side * kMainHalfWidth;
        // The apron reaches from the street's edge to 2 metres past whichever of volume and
        // building lies farther out. On the left side the far edge is the smaller number, hence
        // the min and max when the rectangle is made.
        const float farEdge = s.side > 0 ? std::max(s.volume.max.x, s.building.max.x) + 2.0f
                                         : std::min(s.volume.min.x, s.building.min.x) - 2.0f;
        s.apron = { { std::min(nearEdge, farEdge), s.volume.min.y - 6.0f },
            { std::max(nearEdge, farEdge), s.volume.max.y + 6.0f } };
        return s;
    };
    plan.repair = station(layout.repairShop, { 10.0f, 20.0f }, { 16.0f, 24.0f }, false);
    plan.fuel = station(layout.fuelPump, { 10.0f, 20.0f }, { 8.0f, 10.0f }, true);
    // The fuel shop stands behind its canopy.
    plan.aprons.push_back(plan.repair.apron);
    plan.aprons.push_back(plan.fuel.apron);

    glm::vec3 board = plan.ToLocal(layout.jobBoard);
    plan.jobBoard = Rect::Around({ board.x, board.z }, { 10.0f, 10.0f });
    const float boardSide = board.x < 0.0f ? -1.0f : 1.0f;
    // The board's square reaches 5 metres from its centre, so the sign stands 1.5 metres outside
    // it, on the side away from the street.
    plan.boardSign = { board.x + boardSide * 6.5f, board.z };
    plan.aprons.push_back(plan.jobBoard.Grown(1.0f));

    // The company building outside the yard, on the side away from the repair shop.
    const float companySide = -plan.repair.side;
    // At 22 wide and 16 metres out from the yard's edge, the building leaves 5 metres between
    // itself and the yard.
    plan.company = Rect::Around({ companySide * (plan.yard.max.x + 16.0f), -yardHalfZ * 0.3f }, { 22.0f, 26.0f });
    plan.companySign = { companySide * (kFenceGate * 0.5f + 4.0f), plan.yard.max.y + 2.5f };

    glm::vec3 park = plan.ToLocal(layout.parkPoint);
    plan.parkPoint = { park.x, park.z };
    plan.parkYaw = plan.LocalYaw(layout.parkRotation);

    // What buildings keep off: streets with their pavements, the yard with its fence, the
    // stations and the board, and every highway that comes near.
    for (const Street& street : plan.streets)
        plan.keepClear.push_back(street.area.Grown(street.sidewalk + 1.0f));
    plan.keepClear.push_back(plan.yard.Grown(4.0f));
    for (const Station* s : { &plan.repair, &plan.fuel }) {
        plan.keepClear.push_back(s->volume.Grown(3.0f));
        plan.keepClear.push_back(s->building.Grown(3.0f));
        plan.keepClear.push_back(s->apron.Grown(1.0f));
    }
    plan.keepClear.push_back(plan.jobBoard.Grown(4.0f));
    plan.keepClear.push_back(plan.company.Grown(3.0f));
    plan.keepClear.push_back(Rect::Around(plan.companySign, { 4.0f, 3.0f }));
    plan.keepClear.push_back(Rect::Around(plan.boardSign, { 4.0f, 4.0f }));
    // Wider than the area where lots and trees are placed, so a highway passing just outside still
    // pushes them back.
    const Rect town { { -townHalf - 60.0f, townBack - 60.0f }, { townHalf + 60.0f, townFront + 90.0f } };
    for (const WorldMap::Road& road : map.roads)
        for (size_t i = 1; i < road.points.size(); ++i) {
            glm::vec3 a = plan.ToLocal(road.points[i - 1]);
            glm::vec3 b = plan.ToLocal(road.points[i]);
            // Samples are less than 12 metres apart (a 20 metre stretch gets 3 steps of 6.7), so
            // the 30 metre squares overlap into an unbroken strip. The minimum of 1 keeps two
            // equal points from dividing by zero.
            const int steps
                = std::max(1, static_cast<int>(glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)) / 6.0f));
            for (int k = 0; k <= steps; ++k) {
                glm::vec3 p = glm::mix(a, b, static_cast<float>(k) / steps);
                if (town.Contains({ p.x, p.z })) plan.keepClear.push_back(Rect::Around({ p.x, p.z }, { 30.0f, 30.0f }));
            }
        }

    // Building lots: rows facing the streets, one block between each pair of cross lines.
    std::vector<float> zCuts { townBack };
    // The cuts run from the back of the town to its front; with n crossings they bound n + 1
    // bands.
    for (float z : crossings)
        zCuts.push_back(z);
    zCuts.push_back(townFront);
    const float mainFront = kMainHalfWidth + kSidewalk + 1.5f;
    // One allowance for the whole town, used up in the order the lots are visited.
    int landmarks = (city.style == "metro") ? 3 : (city.style == "mountain") ? 2 : 2;
    for (size_t band = 0; band + 1 < zCuts.size(); ++band) {
        // At a cross street the band stands back by half its width plus 4.5 metres; the town's
        // outer edges need no such margin.
        const float z0 = zCuts[band] + (band == 0 ? 0.0f : kSideHalfWidth + 4.5f);
        const float z1 = zCuts[band + 1] - (band + 2 == zCuts.size() ? 0.0f : kSideHalfWidth + 4.5f);
        for (float side : { -1.0f, 1.0f })
            for (int column = 0; column < 2; ++column) {
                float x0 = column == 0 ? mainFront : backX + kSideHalfWidth + 4.0f;
                // Without back streets the first column may reach out to 0.6 of the town's half
                // width; otherwise it stops short of the back street. Where the columns would then
                // meet, the clearance test keeps lots apart.
                float x1 = column == 0 ? (crossings.size() >= 2 ? backX - kSideHalfWidth - 4.0f : townHalf * 0.6f)
                                       : townHalf;
                if (x1 - x0 < 8.0f) continue;
                for (float z = z0; z < z1 - 8.0f;) {
                    const float frontage = random.Range(12.0f, city.style == "metro" ? 34.0f : 22.0f);
                    const float zEnd = std::min(z + frontage, z1);
                    const float depth = std::min(x1 - x0, random.Range(12.0f, city.style == "metro" ? 30.0f : 20.0f));
                    Rect lot { { x0, z }, { x0 + depth, zEnd } };
                    // Mirroring swaps the ends: x from 10 to 25 becomes -25 to -10. Plain negation
                    // would leave min above max and break the overlap tests.
                    if (side < 0) lot = { { -lot.max.x, lot.min.y }, { -lot.min.x, lot.max.y } };
                    // Moves on before the lot is judged, so a rejected lot cannot stall the loop.
                    // From here z belongs to the next lot, which is why the length below is
                    // measured from lot.min.y.
                    z = zEnd + kLotGap + random.Range(0.0f, 3.0f);
                    // The chance comes last and is rolled only for lots that pass the other tests;
                    // about one in eight of those stays open.
                    if (zEnd - lot.min.y < 8.0f || !Clear(lot, plan.keepClear) || random.Chance(0.12f)) continue;
                    // Metro landmarks go beside the main street, those of other styles into the
                    // outer column.
                    const bool landmark
                        = landmarks > 0 && column == (city.style == "metro" ? 0 : 1) && random.Chance(0.25f);
                    Building b = MakeBuilding(city.style, lot, landmark, column == 0, random);
                    if (landmark) --landmarks;
                    // The town stays low beside the yard: nothing towers over the trucks turning in it.
                    const float ceiling = std::max(
                        static_cast<float>(kStoreysBesideYard) * b.floorHeight, kYardSkyPlane * Gap(lot, plan.yard));
                    // Cut down to whole storeys, at least one: a ceiling of 20 with floors of 3.4
                    // allows 5 and gives 17. A tower that gets cut is drawn as a plain block, yet
                    // still counts as a landmark.
                    if (b.height > ceiling) {
                        b.height = std::max(1.0f, std::floor(ceiling / b.floorHeight)) * b.floorHeight;
                        if (b.kind == Kind::Tower) b.kind = Kind::Block;
                    }
                    // The ground is taken as level across the street, so a lot far out sits at the
                    // main street's height for the same z.
                    b.base = plan.Height(lot.Centre().y);
                    plan.buildings.push_back(b);
                    // Keeps later lots a metre away. Exactly one rectangle goes in per building,
                    // because the resize after the loops removes that many from the end; anything
                    // else added here would be left behind in the list.
                    plan.keepClear.push_back(lot.Grown(1.0f));
                }
            }
    }
    // The lots were kept clear only while placing; the list is what stays open.
    plan.keepClear.resize(plan.keepClear.size() - plan.buildings.size());

    // Containers stacked along the yard's back fence and its far side, clear of the bays.
    std::vector<Rect> yardBusy { Rect::Around({ 0.0f, plan.yard.max.y - 6.0f }, { kFenceGate + 4.0f, 14.0f }) };
    {
        const glm::vec3 deliver = plan.ToLocal(layout.deliverAreaCentre);
        yardBusy.push_back(Rect::Around(
            { deliver.x, deliver.z }, glm::vec2(layout.deliverAreaSize.x, layout.deliverAreaSize.z) + 4.0f));
        for (const glm::vec3& spawn : { layout.trailerSpawn, layout.truckSpawn }) {
            glm::vec3 s = plan.ToLocal(spawn);
            yardBusy.push_back(Rect::Around({ s.x, s.z }, { 24.0f, 24.0f }));
        }
        yardBusy.push_back(Rect::Around(plan.parkPoint, { 22.0f, 22.0f }));
    }
    // A container takes 12.6 metres of row, so the step of 12.8 leaves 0.2 between neighbours.
    for (float x = plan.yard.min.x + 8.0f; x < plan.yard.max.x - 7.0f; x += 12.8f) {
        // The draws are made before the clearance test, so a blocked place uses up the same number
        // as a free one.
        Container c { { x, plan.yard.min.y + 2.5f }, true, random.Int(1, 3), random.Next() };
        if (Clear(Rect::Around(c.centre, { 12.6f, 3.0f }), yardBusy)) plan.containers.push_back(c);
    }
    // The side rows start 11 metres from the back fence: their first container begins at 4.7
    // metres, just past the back row, which ends at 4.
    for (float side : { -1.0f, 1.0f })
        for (float z = plan.yard.min.y + 11.0f; z < plan.yard.max.y - 14.0f; z += 12.8f) {
            Container c { { side * (plan.yard.max.x - 2.5f), z }, false, random.Int(1, 2), random.Next() };
            if (Clear(Rect::Around(c.centre, { 3.0f, 12.6f }), yardBusy)) plan.containers.push_back(c);
        }

    // Lamps along the streets' pavements and at the yard's corners.
    for (const Street& street : plan.streets) {
        const float spacing = 32.0f;
        for (float side : { -1.0f, 1.0f }) {
            // Puts the lamp 1.2 metres outside the carriageway, on the pavement.
            const float offset = (street.alongZ ? street.area.Size().x : street.area.Size().y) * 0.5f + 1.2f;
            const float start = (street.alongZ ? street.area.min.y : street.area.min.x) + 10.0f;
            const float end = street.alongZ ? street.area.max.y - 6.0f : street.area.max.x - 6.0f;
            for (float t = start; t < end; t += spacing) {
                glm::vec2 centre = street.area.Centre();
                glm::vec2 p
                    = street.alongZ ? glm::vec2(centre.x + side * offset, t) : glm::vec2(t, centre.y + side * offset);
                const Rect spot = Rect::Around(p, { 0.6f, 0.6f });
                bool free = !plan.yard.Grown(1.0f).Overlaps(spot);
                // The lamp's own street passes this test, as its spot starts 0.9 metres from the
                // edge and the street is grown by 0.5; lamps that would stand in a crossing street
                // are dropped.
                for (const Street& other : plan.streets)
                    free = free && !other.area.Grown(0.5f).Overlaps(spot);
                for (const Rect& apron : plan.aprons)
                    free = free && !apron.Grown(1.0f).Overlaps(spot);
                // The second value points from the lamp back across its street.
                if (free) plan.lamps.push_back({ p, street.alongZ ? glm::vec2(-side, 0.0f) : glm::vec2(0.0f, -side) });
            }
        }
    }
    // The four corner lamps are added without a test and point inward along x.
    for (float sx : { -1.0f, 1.0f })
        for (float sz : { -1.0f, 1.0f })
            plan.lamps.push_back({ { sx * (plan.yard.max.x - 1.0f), sz * (plan.yard.max.y - 1.0f) }, { -sx, 0.0f } });

    // Trees and grass on what is left, thicker toward the town's edge.
    std::vector<Rect> taken = plan.keepClear;
    // Added to the copy only, so the plan's own keepClear stays as it was.
    taken.push_back(plan.yard.Grown(kYardOpenGround));
    for (const Building& b : plan.buildings)
        taken.push_back(b.footprint.Grown(2.0f));
    for (const Lamp& lamp : plan.lamps)
        taken.push_back(Rect::Around(lamp.position, { 2.0f, 2.0f }));
    const bool conifers = city.style == "mountain" || city.style == "coastal" || city.style == "harbour";
    const Rect green { { -townHalf - 40.0f, townBack - 30.0f }, { townHalf + 40.0f, townFront + 20.0f } };
    // The cap on tries ends the search in a crowded town, which then simply gets fewer than 170
    // trees.
    for (int i = 0; i < 900 && plan.trees.size() < 170; ++i) {
        // Values in braces are evaluated from left to right, so x is drawn before z; as arguments
        // in round brackets their order would not be fixed.
        glm::vec2 p { random.Range(green.min.x, green.max.x), random.Range(green.min.y, green.max.y) };
        if (!Clear(Rect::Around(p, { 3.0f, 3.0f }), taken)) continue;
        plan.trees.push_back({ p, random.Range(0.75f, 1.35f), conifers ? random.Chance(0.85f) : random.Chance(0.3f) });
        // Keeps the trees apart from each other and the grass off them.
        taken.push_back(Rect::Around(p, { 4.0f, 4.0f }));
    }
    // Tufts are not added to taken, so they may grow into one another; the third number is a
    // random factor from 0.7 to 1.3.
    for (int i = 0; i < 1500 && plan.grass.size() < 500; ++i) {
        glm::vec2 p { random.Range(green.min.x, green.max.x), random.Range(green.min.y, green.max.y) };
        if (!Clear(Rect::Around(p, { 1.0f, 1.0f }), taken)) continue;
        plan.grass.push_back({ p.x, p.y, random.Range(0.7f, 1.3f) });
    }
    return plan;
}

} // namespace game
