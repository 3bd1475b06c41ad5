/*
 * Finds the ground height at a point by gathering a floor and a ceiling from the roads and pads
 * around it and fitting the map's natural height between them. Roads are cut into segments and
 * filed in a grid, so a query reads a single cell; pads sit in a plain list that is searched
 * whole. A query reflects only what was added before it.
 */
#include "world/build/GroundShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Math.h"

namespace game {

// The map is held by reference and must outlive this object.
GroundShape::GroundShape(const WorldMap& map)
    : map(map)
{
}

void GroundShape::Insert(uint32_t segment, glm::vec2 low, glm::vec2 high)
{
    // Floor, not a plain cast, keeps negative coordinates in their own cells: x = -50 gives cell
    // -1, where a cast would give 0.
    int x0 = static_cast<int>(std::floor(low.x / kBucket)), x1 = static_cast<int>(std::floor(high.x / kBucket));
    int z0 = static_cast<int>(std::floor(low.y / kBucket)), z1 = static_cast<int>(std::floor(high.y / kBucket));
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            buckets[Key(x, z)].push_back(segment);
}

void GroundShape::AddCorridor(const std::vector<glm::vec3>& points, const std::vector<uint8_t>& tunnel, float flatHalf)
{
    // `tunnel` needs an entry for each point. Fewer than two points add nothing.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Both ends must be marked, so the stretch leading into a tunnel still counts as open
        // road.
        Segment segment { points[i], points[i + 1], flatHalf, tunnel[i] != 0 && tunnel[i + 1] != 0 };
        auto index = static_cast<uint32_t>(segments.size());
        segments.push_back(segment);
        // The box is widened by the full reach so that a query needs only its own cell. With
        // `flatHalf` 6, a segment is filed 116 m out on each side.
        float reach = flatHalf + kReach;
        glm::vec2 a(segment.a.x, segment.a.z), b(segment.b.x, segment.b.z);
        Insert(index, glm::min(a, b) - reach, glm::max(a, b) + reach);
    }
}

void GroundShape::AddPad(glm::vec2 centre, glm::vec2 halfSize, float yaw, float height, float below)
{
    float radians = yaw * engine::Math::kDeg2Rad;
    // Clockwise from north: the pad's +z is (sin, cos), its +x (cos, -sin).
    pads.push_back({ centre, halfSize, { std::cos(radians), -std::sin(radians) },
        { std::sin(radians), std::cos(radians) }, height, below });
}

GroundShape::Sample GroundShape::At(glm::vec2 xz) const
{
    const float natural = map.GroundHeight(xz);
    float low = -std::numeric_limits<float>::infinity();
    float high = std::numeric_limits<float>::infinity();
    float nearest = std::numeric_limits<float>::infinity();
    bool nearestTunnel = false;
    float tunnelFloor = -std::numeric_limits<float>::infinity();
    bool inRoad = false;

    auto found
        = buckets.find(Key(static_cast<int>(std::floor(xz.x / kBucket)), static_cast<int>(std::floor(xz.y / kBucket))));
    if (found != buckets.end()) {
        for (uint32_t index : found->second) {
            const Segment& s = segments[index];
            glm::vec2 a(s.a.x, s.a.z), ab(s.b.x - s.a.x, s.b.z - s.a.z);
            float lengthSquared = glm::dot(ab, ab);
            // Position of the closest point along the segment, 0 at `a` and 1 at `b`. A segment
            // with no length in plan uses `a`, which avoids dividing by zero.
            float t = lengthSquared > 0.0f ? std::clamp(glm::dot(xz - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
            float d = glm::length(xz - (a + ab * t));
            float y = s.a.y + (s.b.y - s.a.y) * t;
            float outside = std::max(0.0f, d - s.flatHalf);
            if (outside > kReach) continue;
            if (s.tunnel) {
                tunnelFloor = std::max(tunnelFloor, y + kAboveTube - kSlope * outside);
            } else {
                // The highest floor and the lowest ceiling win. A road at 10 m, 20 m beyond its
                // flat part, allows 9.7 ± 12, so -2.3 to 21.7 m.
                low = std::max(low, y - kBelowRoad - kSlope * outside);
                high = std::min(high, y - kBelowRoad + kSlope * outside);
                if (outside == 0.0f) inRoad = true;
            }
            // The nearest centre line decides whether the point is over a tunnel, and only within
            // that tunnel's flat width.
            if (d < nearest) {
                nearest = d;
                nearestTunnel = s.tunnel && outside == 0.0f;
            }
        }
    }
    for (const Pad& pad : pads) {
        glm::vec2 offset = xz - pad.centre;
        // Projecting on the pad's own axes turns the test into one against an upright rectangle;
        // `beyond` is zero inside it.
        glm::vec2 local(glm::dot(offset, pad.axisX), glm::dot(offset, pad.axisZ));
        glm::vec2 beyond = glm::max(glm::abs(local) - pad.halfSize, glm::vec2(0.0f));
        float outside = glm::length(beyond);
        if (outside > kReach) continue;
        low = std::max(low, pad.height - pad.below - kSlope * outside);
        high = std::min(high, pad.height - pad.below + kSlope * outside);
        // Points on a pad are reported as Road too.
        if (outside == 0.0f) inRoad = true;
    }

    Sample sample;
    // Keeping roads clear wins over embankments where the two disagree.
    sample.open = std::min(std::max(natural, low), high);
    // Tunnel cover may raise the open ground, but not past the ceiling. With natural ground at 5,
    // cover at 14 and a ceiling at 8, `open` is 8 while `hill` is 14.
    if (tunnelFloor > sample.open) sample.open = std::min(tunnelFloor, std::max(sample.open, high));
    sample.hill = std::max(natural, tunnelFloor);
    if (nearestTunnel) {
        sample.height = sample.hill;
        sample.kind = Kind::Tunnel;
    } else {
        sample.height = sample.open;
        if (inRoad) sample.kind = Kind::Road;
    }
    return sample;
}

float GroundShape::RoadDistance(glm::vec2 xz) const
{
    float nearest = std::numeric_limits<float>::max();
    auto found
        = buckets.find(Key(static_cast<int>(std::floor(xz.x / kBucket)), static_cast<int>(std::floor(xz.y / kBucket))));
    // No road is filed near this cell, so the largest float stands for far away.
    if (found == buckets.end()) return nearest;
    // Tunnels count here as well as open roads, and pads do not. The result is the true nearest
    // distance only within the reach; farther out, a closer road may be filed in other cells
    // alone.
    for (uint32_t index : found->second) {
        const Segment& s = segments[index];
        glm::vec2 a(s.a.x, s.a.z), ab(s.b.x - s.a.x, s.b.z - s.a.z);
        float lengthSquared = glm::dot(ab, ab);
        float t = lengthSquared > 0.0f ? std::clamp(glm::dot(xz - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        nearest = std::min(nearest, glm::length(xz - (a + ab * t)));
    }
    return nearest;
}

bool GroundShape::InPad(glm::vec2 xz, float margin) const
{
    for (const Pad& pad : pads) {
        glm::vec2 offset = xz - pad.centre;
        glm::vec2 local(glm::dot(offset, pad.axisX), glm::dot(offset, pad.axisZ));
        // The margin widens the rectangle with square corners, and its edge counts as inside.
        if (std::abs(local.x) <= pad.halfSize.x + margin && std::abs(local.y) <= pad.halfSize.y + margin) return true;
    }
    return false;
}

} // namespace game
