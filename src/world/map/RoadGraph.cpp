/*
 * Builds an adjacency list from the map, with every usable road entered once at each end so that
 * it can be driven both ways. ShortestRoute and Connected walk those lists by node index, while
 * names are turned into indices by a linear search. Lengths are measured once, at construction, so
 * a query only adds them up.
 */
#include "world/map/RoadGraph.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>

#include "world/map/RoadCurve.h"

namespace game {

// The map is held by reference and its nodes and roads are addressed by index, so it must outlive
// the graph and keep both lists unchanged.
RoadGraph::RoadGraph(const WorldMap& map)
    : map(map)
{
    roadLengths.reserve(map.roads.size());
    edges.resize(map.nodes.size());
    for (size_t r = 0; r < map.roads.size(); ++r) {
        const WorldMap::Road& road = map.roads[r];
        // Stored before the end nodes are checked, so the lengths stay in step with the map's
        // roads even when a road gets no edges.
        roadLengths.push_back(RoadCurve(road.points).Length());
        auto from = NodeIndex(road.from);
        auto to = NodeIndex(road.to);
        if (!from || !to) continue; // WorldMap::Parse refuses these; a hand-made map may not
        edges[*from].push_back({ r, *to, true });
        edges[*to].push_back({ r, *from, false });
    }
}

std::optional<size_t> RoadGraph::NodeIndex(std::string_view id) const
{
    for (size_t i = 0; i < map.nodes.size(); ++i)
        if (map.nodes[i].id == id) return i;
    return std::nullopt;
}

double RoadGraph::RoadLength(std::string_view roadId) const
{
    for (size_t r = 0; r < map.roads.size(); ++r)
        if (map.roads[r].id == roadId) return roadLengths[r];
    return 0.0;
}

std::optional<RoadGraph::Route> RoadGraph::ShortestRoute(std::string_view from, std::string_view to) const
{
    auto start = NodeIndex(from);
    auto goal = NodeIndex(to);
    if (!start || !goal) return std::nullopt;

    constexpr double kFar = std::numeric_limits<double>::infinity();
    std::vector<double> distance(map.nodes.size(), kFar);
    std::vector<const Edge*> arrivedBy(map.nodes.size(), nullptr);
    std::vector<size_t> previous(map.nodes.size(), 0);
    using Entry = std::pair<double, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    distance[*start] = 0.0;
    open.push({ 0.0, *start });
    while (!open.empty()) {
        auto [d, node] = open.top();
        open.pop();
        // A node is pushed again whenever a shorter way to it turns up; its older, longer entries
        // are skipped here.
        if (d > distance[node]) continue;
        // Lengths are not negative, so the first time the goal is taken from the queue its
        // distance is final.
        if (node == *goal) break;
        for (const Edge& edge : edges[node]) {
            double through = d + roadLengths[edge.road];
            // Strictly less: an equally long way found later does not replace the earlier one.
            if (through < distance[edge.other]) {
                distance[edge.other] = through;
                arrivedBy[edge.other] = &edge;
                previous[edge.other] = node;
                open.push({ through, edge.other });
            }
        }
    }
    if (distance[*goal] == kFar) return std::nullopt;

    Route route;
    route.length = distance[*goal];
    // Steps are collected from the goal back to the start, then reversed into driving order. When
    // both are the same node the loop does not run and the route is empty.
    for (size_t node = *goal; node != *start; node = previous[node])
        route.steps.push_back({ map.roads[arrivedBy[node]->road].id, arrivedBy[node]->forwards });
    std::reverse(route.steps.begin(), route.steps.end());
    return route;
}

// A flood from node 0 is enough, because each edge is stored in both directions.
bool RoadGraph::Connected() const
{
    if (map.nodes.empty()) return true;
    std::vector<bool> seen(map.nodes.size(), false);
    std::vector<size_t> stack { 0 };
    seen[0] = true;
    size_t count = 1;
    while (!stack.empty()) {
        size_t node = stack.back();
        stack.pop_back();
        for (const Edge& edge : edges[node])
            if (!seen[edge.other]) {
                seen[edge.other] = true;
                ++count;
                stack.push_back(edge.other);
            }
    }
    return count == map.nodes.size();
}

} // namespace game
