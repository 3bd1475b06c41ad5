#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "world/build/GroundShape.h"
#include "world/map/CityLayout.h"
#include "world/map/RoadCurve.h"
#include "world/map/WorldMap.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

/// What the world's builders share while one world is made: the scene and its roots, the map,
/// each road's sampled centre line and the shape of the ground.
struct WorldSite {
    static constexpr float kLaneWidth = 3.5f; ///< metres
    static constexpr float kShoulder = 2.5f; ///< metres of paved shoulder each side
    static constexpr float kSampleSpacing = 4.0f; ///< metres between road rings
    static constexpr float kCell = 12.5f; ///< metres between terrain vertices
    static constexpr float kChunk = 500.0f; ///< metres across a terrain chunk

    /// A road's centre line every few metres, with its frame.
    struct RoadSamples {
        const WorldMap::Road* road = nullptr;
        std::vector<glm::vec3> points;
        std::vector<glm::vec3> tangents;
        std::vector<float> distances;
        std::vector<uint8_t> tunnel; ///< 1 where the point lies in a tunnel stretch
        float halfWidth = 6.0f; ///< metres from the centre line to the paved edge
        float length = 0.0f;
    };

    WorldSite(engine::Scene& scene, const WorldMap& map);

    engine::Scene& scene;
    const WorldMap& map;
    GroundShape ground;
    std::vector<RoadSamples> roads;
    std::vector<CityLayout> layouts; ///< one per map city, in map order

    engine::GameObject* mapRoot = nullptr; ///< "Map"
    engine::GameObject* cities = nullptr; ///< "Map/Cities"
    engine::GameObject* loadMap = nullptr; ///< "Map/LoadMap"
    std::vector<engine::GameObject*> sections; ///< "Map/<section>", in map order
    engine::GameObject* areas = nullptr; ///< "Areas"
    engine::GameObject* groundRoot = nullptr; ///< "Ground"
    engine::GameObject* traffic = nullptr; ///< "Traffic"

    int roadLayer = 0;
    int worldLayer = 0;
    int propsLayer = 0;
    int treeLayer = 0;
    int triggerLayer = 0;

    /// The section whose rectangle holds `xz`, or the nearest one; -1 when the map has none.
    int SectionAt(glm::vec2 xz) const;
    /// A new child object on `layer`.
    engine::GameObject* Child(engine::GameObject* parent, std::string name, int layer = 0) const;
};

} // namespace game
