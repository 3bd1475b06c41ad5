#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "world/map/WorldMap.h"

namespace game {

/// The height of the terrain the world builder lays: the map's ground (plain and hills),
/// flattened under roads and towns and raised over tunnels. Roads and towns are corridors and
/// pads: inside one the ground sits just below the surface; beyond, it may rise or fall from
/// it no steeper than `kSlope`, so it never pokes through a road and embankments stay gentle.
class GroundShape {
public:
    static constexpr float kSlope = 0.6f; ///< metres of rise per metre away from a corridor
    static constexpr float kBelowRoad = 0.3f; ///< metres the ground stays below a road surface
    static constexpr float kBelowPad = 0.05f; ///< metres the ground stays below a town's pad
    static constexpr float kAboveTube = 9.0f; ///< metres of ground over a tunnel's road at least

    enum class Kind : uint8_t { Natural, Road, Tunnel };
    struct Sample {
        float height = 0.0f;
        Kind kind = Kind::Natural; ///< inside a road corridor, over a tunnel, or neither
        float open = 0.0f; ///< the height here were it not over a tunnel (what a tunnel's mouth opens onto)
        float hill = 0.0f; ///< the height of the hill a tunnel runs under
    };

    explicit GroundShape(const WorldMap& map);

    /// A road's centre line (y = surface), `flatHalf` metres each side kept flat; points marked
    /// in `tunnel` run under ground.
    void AddCorridor(const std::vector<glm::vec3>& points, const std::vector<uint8_t>& tunnel, float flatHalf);
    /// A level rectangle (a town) `halfSize` about `centre`, turned `yaw` degrees, at `height`;
    /// the ground inside sits `below` metres under it.
    void AddPad(glm::vec2 centre, glm::vec2 halfSize, float yaw, float height, float below = kBelowPad);

    Sample At(glm::vec2 xz) const;
    /// Metres from `xz` to the nearest road centre line, up to the reach of the corridors
    /// (a large number beyond).
    float RoadDistance(glm::vec2 xz) const;
    /// Whether `xz` lies on or within `margin` metres of a town's pad.
    bool InPad(glm::vec2 xz, float margin) const;

private:
    static constexpr float kBucket = 100.0f;
    static constexpr float kReach = 110.0f; ///< metres beyond a corridor's flat part it still shapes the ground

    struct Segment {
        glm::vec3 a, b;
        float flatHalf;
        bool tunnel;
    };
    struct Pad {
        glm::vec2 centre, halfSize, axisX, axisZ;
        float height;
        float below;
    };
    static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
    void Insert(uint32_t segment, glm::vec2 low, glm::vec2 high);

    const WorldMap& map;
    std::vector<Segment> segments;
    std::vector<Pad> pads;
    std::unordered_map<int64_t, std::vector<uint32_t>> buckets;
};

} // namespace game
