#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "world/map/CityLayout.h"
#include "world/map/WorldMap.h"

namespace game {

/// Where everything of one city goes, worked out from its map entry and layout before any
/// object is made: streets, the yard, the service stations, building lots, props. Plain data in
/// the city's own frame (origin at the yard centre, +z along the main street, +x to its right;
/// y is the world height), so the builders and the tests read one description.
struct CityPlan {
    /// An axis-aligned rectangle in the city's frame (x, z), metres.
    struct Rect {
        glm::vec2 min { 0.0f };
        glm::vec2 max { 0.0f };

        glm::vec2 Centre() const { return (min + max) * 0.5f; }
        glm::vec2 Size() const { return max - min; }
        Rect Grown(float margin) const { return { min - margin, max + margin }; }
        bool Overlaps(const Rect& other) const;
        bool Contains(glm::vec2 point) const;
        static Rect Around(glm::vec2 centre, glm::vec2 size) { return { centre - size * 0.5f, centre + size * 0.5f }; }
    };

    enum class Kind { Block, Tower, House, Chalet, Stone, Elevator, Warehouse, Church };

    struct Building {
        Rect footprint;
        float base = 0.0f; ///< world height of the ground it stands on
        float height = 10.0f; ///< metres from base to the eaves (to the top for flat roofs)
        float floorHeight = 3.2f;
        glm::vec3 wall { 0.8f };
        glm::vec3 roof { 0.3f };
        Kind kind = Kind::Block;
        uint32_t seed = 1; ///< for its windows
    };

    struct Street {
        Rect area; ///< the drivable surface
        bool alongZ = true;
        float sidewalk = 2.5f; ///< metres of pavement each side
    };

    struct Station {
        Rect volume; ///< the drive-in trigger's footprint
        Rect building; ///< the shop (repair) or the canopy (fuel)
        Rect apron; ///< concrete between the street and the station
        float side = 1.0f; ///< +1: right of the main street, -1: left
    };

    struct Container {
        glm::vec2 centre { 0.0f };
        bool alongX = true; ///< its 12 m side runs along x
        int32_t levels = 1;
        uint32_t seed = 1;
    };

    /// A street lamp: (x, z) and the direction its arm points (+1 or -1 along x, or z).
    struct Lamp {
        glm::vec2 position { 0.0f };
        glm::vec2 arm { 1.0f, 0.0f };
    };

    struct Tree {
        glm::vec2 position { 0.0f };
        float scale = 1.0f;
        bool conifer = true;
    };

    static constexpr float kMainHalfWidth = 5.5f; ///< two lanes and shoulders
    static constexpr float kSideHalfWidth = 4.0f;
    static constexpr float kFenceGate = 18.0f; ///< metres of open fence where the main street enters the yard
    /// Metres the ground lies under the yard's slab and round it, far enough that the two never
    /// fight in the depth buffer, and less than the slab (0.6 m) and the kerbs (0.4 m) reach down.
    static constexpr float kYardSink = 0.35f;
    static constexpr float kYardSinkReach = 19.0f; ///< metres round the slab the ground stays that low
    /// Metres off the yard that trees and grass keep: the sunk ground and its rise back to the town's.
    static constexpr float kYardOpenGround = 32.0f;
    /// Rise over run of the plane from the yard's fence that buildings stay under (beyond a few
    /// storeys), so no tall building stands over the yard.
    static constexpr float kYardSkyPlane = 0.6f;
    static constexpr int kStoreysBesideYard = 3;

    std::string name;
    std::string style;
    glm::vec3 origin { 0.0f }; ///< world position of the frame's origin (the yard centre)
    float yaw = 0.0f; ///< degrees clockwise from +z of the frame's +z
    glm::quat rotation { 1.0f, 0.0f, 0.0f, 0.0f }; ///< the frame's rotation (about y only)

    std::vector<glm::vec3> mainStreet; ///< the layout's centre line in the frame, first point at the yard gate
    Rect yard;
    float yardHeight = 0.0f;
    std::vector<Street> streets; ///< the main street first
    std::vector<Rect> aprons; ///< concrete beside the streets: stations, the job board
    Station repair;
    Station fuel;
    Rect jobBoard; ///< the job-board trigger's footprint
    glm::vec2 boardSign { 0.0f };
    Rect company; ///< the company building, beside the yard
    glm::vec2 companySign { 0.0f };
    glm::vec2 parkPoint { 0.0f };
    float parkYaw = 0.0f; ///< degrees, the parked trailer's heading in the frame
    std::vector<Rect> keepClear; ///< nothing is built on these: streets, yard, stations, highways
    std::vector<Building> buildings;
    std::vector<Container> containers;
    std::vector<Lamp> lamps;
    std::vector<Tree> trees;
    std::vector<glm::vec3> grass; ///< tufts: x, z, scale

    /// World height of the streets at distance `z` along the frame (the main street's profile).
    float Height(float z) const;
    glm::vec3 ToWorld(const glm::vec3& local) const;
    glm::vec3 ToLocal(const glm::vec3& world) const;
    /// The degrees about y of a world rotation, in the frame.
    float LocalYaw(const glm::quat& world) const;

    static CityPlan Make(const WorldMap& map, const WorldMap::City& city, const CityLayout& layout);
};

} // namespace game
