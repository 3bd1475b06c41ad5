/*
 * Builds the JSON template of the navigation route: named spline segments for city streets, roads
 * and junction crossings, plus the generator that lays arrows along them. Build first runs every
 * city pair through the road graph and records which trips use each road direction and each
 * junction crossing. It then writes geometry for the recorded ones, shortening roads at junctions
 * and bridging the gaps with curves. Points are worked out in world space and moved into the
 * template's own frame as they are written. The result is registered as a template source at
 * program start and built when asked for.
 */
#include "world/map/RouteTemplate.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "data/Custom.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Math.h"
#include "platform/scene/Templates.h"
#include "world/map/CityLayout.h"
#include "world/map/RoadCurve.h"
#include "world/map/RoadGraph.h"

namespace game {

namespace {

using nlohmann::json;

// Routes using a segment: From city -> To cities, both in the map's order of cities.
struct Uses {
    // Only the last entry is checked for a match, so trips must be added grouped by their From
    // city. A to B, A to C, B to C gives A with two destinations and B with one.
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    void Add(const std::string& from, const std::string& to)
    {
        if (entries.empty() || entries.back().first != from) entries.push_back({ from, {} });
        entries.back().second.push_back(to);
    }
    json ToJson() const
    {
        json list = json::array();
        for (const auto& [from, to] : entries)
            list.push_back({ { "From", from }, { "To", to } });
        return list;
    }
};

// One way of crossing a junction: the road arrived by, the road left by, and the trips that do so.
struct Movement {
    std::string node;
    RoadGraph::Step in;
    RoadGraph::Step out;
    Uses uses;
};

// Any node that is not a city's gate counts as a junction.
bool IsJunction(const WorldMap& map, std::string_view node) { return map.FindCity(node) == nullptr; }

glm::vec3 Lifted(glm::vec3 p) { return p + glm::vec3(0.0f, RouteTemplate::kLift, 0.0f); }

/// The road's stretch driven in `forwards` direction, from `start` to `end` metres along it in
/// driving order, with its trims at junction ends.
struct DrivenRoad {
    // Declared before the length because members are initialised in this order and the length is
    // measured from the curve.
    RoadCurve curve;
    double length;
    bool forwards;
    double trimFirst; ///< at the end where driving starts
    double trimLast;

    DrivenRoad(const WorldMap& map, const WorldMap::Road& road, bool forwards)
        : curve(road.points)
        , length(curve.Length())
        , forwards(forwards)
    {
        // A road runs right up to a city's gate node, where the main street ends, but stops short
        // of a junction to leave room for the connector.
        double trimFrom = IsJunction(map, road.from) ? RouteTemplate::kJunctionTrim : 0.0;
        double trimTo = IsJunction(map, road.to) ? RouteTemplate::kJunctionTrim : 0.0;
        // Take a 1000 m road from a city to a junction, with a trim of 15 m. Driven forwards it
        // covers 0 to 985; driven backwards the trim comes first, and 15 driven metres are 985
        // along the road.
        trimFirst = forwards ? trimFrom : trimTo;
        trimLast = forwards ? trimTo : trimFrom;
    }
    /// Metres along the road's own direction of `driven` metres in driving order.
    double Along(double driven) const { return forwards ? driven : length - driven; }
    glm::vec3 At(double driven) const { return curve.PositionAt(Along(driven)); }
    // The tangent follows the road's own point order, so it is turned round when driving against
    // it.
    glm::vec3 Direction(double driven) const { return curve.TangentAt(Along(driven)) * (forwards ? 1.0f : -1.0f); }
    glm::vec3 First() const { return At(trimFirst); }
    glm::vec3 Last() const { return At(length - trimLast); }
};

json Point(size_t index, const glm::vec3& world)
{
    return { { "name", "P" + std::to_string(index) },
        { "position", engine::JsonUtil::WriteVec3(RouteTemplate::ToTemplate(world)) } };
}

// Children keep the order of the points given, P0 first, and are converted from world to template
// space one by one.
json Segment(const std::string& name, const std::vector<glm::vec3>& worldPoints, const Uses& uses, bool straight)
{
    json children = json::array();
    for (size_t i = 0; i < worldPoints.size(); ++i)
        children.push_back(Point(i, worldPoints[i]));
    return { { "name", name },
        { "components",
            json::array({ { { "type", "Spline" } },
                { { "type", "NavigationPath" }, { "NavigateTo", uses.ToJson() },
                    { "IsArrowsStraight", straight } } }) },
        { "children", std::move(children) } };
}

// Rounding the piece count up keeps neighbouring points no further apart than the spacing along
// the curve, and both ends are hit exactly: 95 m at a spacing of 20 would give five pieces of 19
// m.
std::vector<glm::vec3> RoadPoints(const DrivenRoad& road)
{
    const double start = road.trimFirst;
    const double end = road.length - road.trimLast;
    const int pieces = std::max(1, static_cast<int>(std::ceil((end - start) / RouteTemplate::kPointSpacing)));
    std::vector<glm::vec3> points;
    points.reserve(static_cast<size_t>(pieces) + 1);
    for (int i = 0; i <= pieces; ++i)
        points.push_back(Lifted(road.At(start + (end - start) * i / pieces)));
    return points;
}

std::vector<glm::vec3> ConnectorPoints(const DrivenRoad& in, const DrivenRoad& out)
{
    // A cubic Bézier from where the arriving road's segment stops to where the leaving one
    // starts, leaving and joining them along their directions.
    const glm::vec3 a = in.Last();
    const glm::vec3 b = out.First();
    // Handles of half the gap suit both straight and turning movements. On a straight crossing of
    // 20 m both control points land at 10 m, so the curve stays on the line.
    const float reach = 0.5f * glm::distance(a, b);
    const glm::vec3 c1 = a + in.Direction(in.length - in.trimLast) * reach;
    const glm::vec3 c2 = b - out.Direction(out.trimFirst) * reach;
    constexpr int kPieces = 4;
    std::vector<glm::vec3> points;
    points.reserve(kPieces + 1);
    // At u = 0 and u = 1 the formula gives a and b themselves, so the connector's end points
    // coincide with those of the two road segments.
    for (int i = 0; i <= kPieces; ++i) {
        float u = static_cast<float>(i) / kPieces;
        float v = 1.0f - u;
        points.push_back(Lifted(v * v * v * a + 3.0f * v * v * u * c1 + 3.0f * v * u * u * c2 + u * u * u * b));
    }
    return points;
}

json Generator()
{
    // A flat chevron: two bars meeting at the front, in the arrow's x-y plane pointing +y,
    // which the generator lays flat on the road facing the direction of travel.
    json material = { { "name", "Navigation/Arrow" }, { "shader", "Unlit/Color" },
        { "colors", { { "_Color", json::array({ 0.62, 1.0, 0.12, 1.0 }) } } } };
    // Half a bar, 0.8 m, turned by 40 degrees reaches about 0.51 m sideways, more than its 0.42 m
    // offset, so the two tips overlap in the middle.
    auto bar = [&](const char* name, float x, float turn) {
        return json { { "name", name }, { "position", json::array({ x, 0.0, 0.0 }) },
            { "rotation", json::array({ 0.0, 0.0, turn }) },
            { "components",
                json::array({ { { "type", "MeshRenderer" }, { "castShadows", false },
                    { "shape", { { "kind", "box" }, { "size", json::array({ 0.35, 1.6, 0.04 }) } } },
                    { "materials", json::array({ material }) } } }) } };
    };
    json arrow = { { "name", "Arrow" }, { "active", false },
        { "children", json::array({ bar("Left", -0.42f, -40.0f), bar("Right", 0.42f, 40.0f) }) } };
    return { { "name", "Generator" }, { "active", false },
        { "components",
            json::array({ { { "type", "SplineGenerator" }, { "arrow", "Arrow" }, { "spacing", 12.0 },
                { "startDistance", 6.0 }, { "height", 0.05 } } }) },
        { "children", json::array({ std::move(arrow) }) } };
}

} // namespace

glm::vec3 RouteTemplate::ToTemplate(const glm::vec3& world)
{
    // The exact inverse of ToWorld: take off the container's position first, then undo its
    // rotation. The two must change together.
    return glm::inverse(engine::Math::Euler(kContainerEuler)) * (world - kContainerPosition);
}

glm::vec3 RouteTemplate::ToWorld(const glm::vec3& local)
{
    return kContainerPosition + engine::Math::Euler(kContainerEuler) * local;
}

// Build uses this name both to record a road's trips and to look them up again when writing its
// segment.
std::string RouteTemplate::RoadSegmentName(std::string_view road, bool forwards)
{
    return std::string(road) + (forwards ? "Fwd" : "Rev");
}

std::string RouteTemplate::JunctionSegmentName(std::string_view node, std::string_view inRoad, std::string_view outRoad)
{
    return std::string(node) + std::string(inRoad) + "To" + std::string(outRoad);
}

json RouteTemplate::Build(const WorldMap& map)
{
    RoadGraph graph(map);
    std::map<std::string, Uses> roadUses;
    std::map<std::string, Movement> movements;
    // The From city is the outer loop, which gives Uses the grouping it relies on.
    for (const WorldMap::City& from : map.cities)
        for (const WorldMap::City& to : map.cities) {
            if (from.name == to.name) continue;
            auto route = graph.ShortestRoute(from.name, to.name);
            if (!route) continue;
            for (size_t i = 0; i < route->steps.size(); ++i) {
                const RoadGraph::Step& step = route->steps[i];
                roadUses[RoadSegmentName(step.road, step.forwards)].Add(from.name, to.name);
                // The last step ends at the destination's gate, so no crossing follows it.
                if (i + 1 == route->steps.size()) continue;
                const WorldMap::Road* road = map.FindRoad(step.road);
                // The node where this step ends: the road's far end when driven forwards, its near
                // end otherwise. The road is found because the graph took its id from this same
                // map.
                const std::string& node = step.forwards ? road->to : road->from;
                // A route may pass through another city on its way. Roads are not trimmed there,
                // so the two segments already meet at the gate node and need no connector.
                if (!IsJunction(map, node)) continue;
                const RoadGraph::Step& next = route->steps[i + 1];
                std::string name = JunctionSegmentName(node, step.road, next.road);
                // Trips making the same crossing share one entry; later ones write the same node
                // and steps again and add their own use.
                Movement& movement = movements[name];
                movement.node = node;
                movement.in = step;
                movement.out = next;
                movement.uses.Add(from.name, to.name);
            }
        }

    json city = json::array();
    for (const WorldMap::City& c : map.cities) {
        CityLayout layout = CityLayout::Of(map, c);
        std::vector<glm::vec3> street;
        street.reserve(layout.mainStreet.size());
        for (const glm::vec3& p : layout.mainStreet)
            street.push_back(Lifted(p));
        // Both street segments take the same points in the same order, from yard gate to gate
        // node, and carry no list of trips. They differ in name and in the straight-arrows flag.
        city.push_back(Segment(c.name + "Exit", street, {}, true));
        city.push_back(Segment(c.name + "Enter", street, {}, false));
    }

    json roads = json::array();
    for (const WorldMap::Road& road : map.roads)
        for (bool forwards : { true, false }) {
            std::string name = RoadSegmentName(road.id, forwards);
            auto uses = roadUses.find(name);
            if (uses == roadUses.end()) continue; // no shortest route drives it this way
            roads.push_back(Segment(name, RoadPoints(DrivenRoad(map, road, forwards)), uses->second, true));
        }

    json junction = json::array();
    // The map is ordered by name, so the same world map gives the junction segments in the same
    // order each time.
    for (const auto& [name, movement] : movements) {
        DrivenRoad in(map, *map.FindRoad(movement.in.road), movement.in.forwards);
        DrivenRoad out(map, *map.FindRoad(movement.out.road), movement.out.forwards);
        junction.push_back(Segment(name, ConnectorPoints(in, out), movement.uses, true));
    }

    // The segment folders stay inactive: the template is also instanced as the scene object
    // "Navigation" for its Generator, and only the route's copies should run.
    return {
        { "name", kName },
        { "children",
            json::array({ { { "name", "City" }, { "active", false }, { "children", std::move(city) } },
                { { "name", "Roads" }, { "active", false }, { "children", std::move(roads) } },
                { { "name", "Junction" }, { "active", false }, { "children", std::move(junction) } }, Generator() }) }
    };
}

namespace {

// Initialising this constant performs the registration. The main map is looked up inside the
// callback, when the template is requested, so it need not exist yet at registration; without one
// the source yields null.
const bool kRegistered = [] {
    engine::Templates::RegisterSource(RouteTemplate::kName, []() -> std::shared_ptr<const json> {
        const WorldMap* map = WorldMap::Main();
        if (!map) return nullptr;
        return std::make_shared<const json>(RouteTemplate::Build(*map));
    });
    return true;
}();

} // namespace

} // namespace game
