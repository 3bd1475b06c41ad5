#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <tl/expected.hpp>

namespace game {

/// The country as data, read from assets/world/map.json: the nine cities, the junctions, the
/// roads between them, the hills the highways tunnel through, and how the map is cut into
/// streamed sections. Everything the world builders make (terrain, roads, cities, route
/// segments, zones) is derived from this one description, so they always agree.
///
/// Positions are metres in world space: +x east, +z north, +y up; the map is centred on the
/// origin so that no coordinate the physics sees is far from it. The ground is at y = 0 except
/// on hills; roads run at their points' heights.
struct WorldMap {
    /// A place where roads meet: a junction of the highway network, or a city's gate (the node
    /// whose id is the city's name, where its main street meets the highway).
    struct Node {
        std::string id;
        glm::vec2 position { 0.0f }; ///< (x, z)
    };

    /// One road between two nodes, drivable both ways.
    struct Road {
        std::string id; ///< unique; never contains '-' (route segments named with '-' are not counted)
        std::string from; ///< node id at the first point
        std::string to; ///< node id at the last point
        /// Centre-line control points from `from` to `to`, both node positions included; y is
        /// the road surface height. Spaced so that a Catmull-Rom curve through them is smooth.
        std::vector<glm::vec3> points;
        int32_t lanesEachWay = 1;
        float speedLimit = 90.0f; ///< km/h, for computer traffic
        /// Stretches in tunnels, metres along the road from `from`.
        struct Tunnel {
            float start = 0.0f;
            float end = 0.0f;
        };
        std::vector<Tunnel> tunnels;
    };

    struct City {
        std::string name; ///< a Custom::Cities name; also the id of its gate node
        glm::vec2 centre { 0.0f }; ///< (x, z) of the company yard's centre
        /// Degrees clockwise from north (+z) of the main street, which leaves the yard and runs
        /// straight to the city's gate node.
        float heading = 0.0f;
        std::string style; ///< the look of its buildings: "coastal", "mountain", "prairie", "metro", "old", "harbour"
        uint32_t seed = 1; ///< for the placement of its buildings and props
    };

    /// A round hill; a road crossing it runs through a tunnel (see Road::tunnels).
    struct Hill {
        glm::vec2 centre { 0.0f };
        float radius = 300.0f; ///< metres to the foot
        float height = 60.0f; ///< metres at the top
    };

    /// A streamed, non-city part of the map ("Map/<name>", switched on by "Map/LoadMap/<name>Load").
    struct Section {
        std::string name; ///< no city name, never contains "Load"
        glm::vec2 min { 0.0f }; ///< (x, z) corner of its rectangle
        glm::vec2 max { 0.0f };
    };

    /// What a map may ask for. The builders' time and memory grow with each, so a file past
    /// one is refused; the country stays far inside them all.
    static constexpr float kMaxGroundHalfExtent = 20000.0f; ///< metres; the country's is 8000
    static constexpr float kMaxHeight = 2000.0f; ///< metres up or down, of road points and hills
    static constexpr size_t kMaxNodes = 500; ///< the country has 12
    static constexpr size_t kMaxRoads = 200; ///< the country has 11
    static constexpr size_t kMaxRoadPoints = 1000; ///< per road; the country's most is 32
    /// Metres of all roads together, each sampled every few metres; the country's are 20,660.
    static constexpr double kMaxRoadLength = 100000.0;
    static constexpr int32_t kMaxLanesEachWay = 4; ///< the country's roads have 1
    static constexpr size_t kMaxTunnels = 16; ///< per road
    static constexpr size_t kMaxHills = 100; ///< every point of the ground is measured against each; the country has 3
    static constexpr size_t kMaxSections = 64; ///< the country has 6

    float kmPerMetre = 0.1f; ///< the job board's kilometres per metre of road driven
    float groundHalfExtent = 8000.0f; ///< the ground reaches this far from the origin along x and z
    std::vector<City> cities;
    std::vector<Node> nodes; ///< every city gate and junction
    std::vector<Road> roads;
    std::vector<Hill> hills;
    std::vector<Section> sections;

    /// Reads and checks assets/world/map.json (or another path inside the assets). The error is one line:
    /// the file, then what is wrong ("world/map.json: road "A7" ends at unknown node "J9"").
    [[nodiscard]] static tl::expected<WorldMap, std::string> Load(std::string_view assetPath = "world/map.json");
    /// The same from a parsed document; `source` names it in errors.
    [[nodiscard]] static tl::expected<WorldMap, std::string> Parse(
        const nlohmann::json& document, std::string_view source);
    /// The map loaded from assets/world/map.json, read once and kept; null (one log line) when it
    /// cannot be read.
    static const WorldMap* Main();

    const City* FindCity(std::string_view name) const;
    const Node* FindNode(std::string_view id) const;
    const Road* FindRoad(std::string_view id) const;
    /// Ground height at (x, z): 0, or the hill's surface (a smooth bump) where there is a hill.
    float GroundHeight(glm::vec2 xz) const;
};

} // namespace game
