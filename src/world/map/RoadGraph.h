#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/map/WorldMap.h"

namespace game {

/// The map's roads as a graph: nodes are WorldMap::Node ids, edges the roads, weighted by the
/// length of the smooth curve through their points (the length a spline through the same points
/// measures, not the polyline's). Shortest routes by Dijkstra; ties keep the first road listed.
class RoadGraph {
public:
    /// One road of a route, in driving order.
    struct Step {
        std::string road; ///< WorldMap::Road::id
        bool forwards = true; ///< driven from the road's `from` to its `to` (its points in order)
        bool operator==(const Step&) const = default;
    };
    struct Route {
        std::vector<Step> steps; ///< empty from a node to itself
        double length = 0.0; ///< metres of road, gate node to gate node
    };

    explicit RoadGraph(const WorldMap& map);

    /// Length of the road's curve in metres; 0 for an unknown road.
    double RoadLength(std::string_view roadId) const;
    /// The shortest route between two nodes (city names are their gate nodes); nothing when
    /// either is unknown or no road joins them.
    std::optional<Route> ShortestRoute(std::string_view from, std::string_view to) const;
    /// Whether every node can be reached from every other.
    bool Connected() const;

private:
    struct Edge {
        size_t road = 0; ///< index into map.roads
        size_t other = 0; ///< node index at the far end
        bool forwards = true;
    };
    std::optional<size_t> NodeIndex(std::string_view id) const;

    const WorldMap& map;
    std::vector<double> roadLengths; ///< per map.roads entry
    std::vector<std::vector<Edge>> edges; ///< per map.nodes entry
};

} // namespace game
