/*
 * Builds RoadGraph from maps and checks the routes, lengths and connectedness it reports. A route
 * is a list of steps, each naming a road and whether it is driven from its first node to its last.
 * The small fixture map has a road drawn towards the junction, a detour and a node without roads,
 * so the expected routes can be worked out by hand. Further tests compare a road's length with a
 * spline through the same points and look for junctions in the real map.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/spline/Spline.h"
#include "world/map/RoadGraph.h"
#include "world/map/WorldMap.h"

namespace game {
namespace {

WorldMap::Road MakeRoad(std::string id, std::string from, std::string to, std::vector<glm::vec3> points)
{
    WorldMap::Road road;
    road.id = std::move(id);
    road.from = std::move(from);
    road.to = std::move(to);
    road.points = std::move(points);
    return road;
}

// Both nodes must already be in the map, as the lookups are dereferenced unchecked. A node's
// position is flat, so its y becomes the road's z and the height is 0.
WorldMap::Road Straight(std::string id, const WorldMap& map, std::string from, std::string to)
{
    glm::vec2 a = map.FindNode(from)->position;
    glm::vec2 b = map.FindNode(to)->position;
    return MakeRoad(std::move(id), std::move(from), std::move(to), { { a.x, 0, a.y }, { b.x, 0, b.y } });
}

// Calgary -- J -- Toronto in a line, Ottawa off J; and a long detour road Calgary -> Ottawa.
//   Calgary(0,0) --- J(1000,0) --- Toronto(2000,0)
//                     |
//                  Ottawa(1000,-1000)
class RoadGraphSmall : public testing::Test {
protected:
    void SetUp() override
    {
        // The nodes go in before the roads because Straight looks them up. No road touches Island,
        // which makes it unreachable and the whole graph unconnected.
        map.nodes = { { "Calgary", { 0, 0 } }, { "J", { 1000, 0 } }, { "Toronto", { 2000, 0 } },
            { "Ottawa", { 1000, -1000 } }, { "Island", { 5000, 5000 } } };
        map.roads.push_back(Straight("CJ", map, "Calgary", "J"));
        // Drawn from Toronto towards the junction, so a route into Toronto has to drive it
        // backwards and report false for it.
        map.roads.push_back(Straight("TJ", map, "Toronto", "J"));
        map.roads.push_back(Straight("JO", map, "J", "Ottawa"));
        // 2.4 km the long way round: longer than the 2 km through J.
        map.roads.push_back(
            MakeRoad("Detour", "Calgary", "Ottawa", { { 0, 0, 0 }, { -200, 0, -800 }, { 1000, 0, -1000 } }));
    }
    WorldMap map;
};

// In a step, true means the road is driven from its `from` node to its `to` node.
struct RouteCase {
    const char* from;
    const char* to;
    std::vector<RoadGraph::Step> steps;
};

TEST_F(RoadGraphSmall, FindsTheShortestRouteWithItsDirections)
{
    const RouteCase cases[] = {
        // from, to, steps in driving order
        { "Calgary", "Toronto", { { "CJ", true }, { "TJ", false } } },
        { "Toronto", "Calgary", { { "TJ", true }, { "CJ", false } } },
        { "Calgary", "Ottawa", { { "CJ", true }, { "JO", true } } },
        { "Ottawa", "Toronto", { { "JO", false }, { "TJ", false } } },
        { "J", "J", {} },
    };
    RoadGraph graph(map);
    for (const RouteCase& c : cases) {
        auto route = graph.ShortestRoute(c.from, c.to);
        // J to J must give a route too: one without steps and of length 0, unlike an unreachable
        // place, which gives no route at all.
        ASSERT_TRUE(route) << c.from << " to " << c.to;
        EXPECT_EQ(route->steps, c.steps) << c.from << " to " << c.to;
        double sum = 0.0;
        for (const RoadGraph::Step& step : route->steps)
            sum += graph.RoadLength(step.road);
        EXPECT_DOUBLE_EQ(route->length, sum);
    }
    EXPECT_NEAR(graph.ShortestRoute("Calgary", "Toronto")->length, 2000.0, 0.01);
}

TEST_F(RoadGraphSmall, TakesTheDetourWhenTheShortWayIsGone)
{
    // Roads keep the order in which SetUp added them, so index 2 is JO. The graph is built after
    // the removal, and Detour is then the one road left at Ottawa.
    map.roads.erase(map.roads.begin() + 2); // JO
    RoadGraph graph(map);
    auto route = graph.ShortestRoute("Toronto", "Ottawa");
    ASSERT_TRUE(route);
    EXPECT_EQ(route->steps, (std::vector<RoadGraph::Step> { { "TJ", true }, { "CJ", false }, { "Detour", true } }));
}

TEST_F(RoadGraphSmall, UnreachableAndUnknownGiveNothing)
{
    RoadGraph graph(map);
    EXPECT_FALSE(graph.ShortestRoute("Calgary", "Island"));
    EXPECT_FALSE(graph.ShortestRoute("Calgary", "Atlantis"));
    EXPECT_FALSE(graph.ShortestRoute("Atlantis", "Calgary"));
    EXPECT_FALSE(graph.Connected());
    // An unknown road measures 0 instead of failing, so a caller cannot tell a misspelt id from an
    // empty road by the length.
    EXPECT_EQ(graph.RoadLength("Atlantis"), 0.0);
    // Island is the last node, so removing it leaves the four joined ones. A new graph is built
    // from the changed map.
    map.nodes.pop_back();
    EXPECT_TRUE(RoadGraph(map).Connected());
}

TEST(RoadGraph, MeasuresTheCurveASplineDrawsNotThePolyline)
{
    // Points on a half circle of 100 m: the curve through them is longer than the chords, and
    // exactly as long as the spline the route draws through the same points.
    WorldMap map;
    map.nodes = { { "A", { 100, 0 } }, { "B", { -100, 0 } } };
    WorldMap::Road arc = MakeRoad("Arc", "A", "B", {});
    engine::Scene scene("Test", false);
    engine::GameObject* object = scene.CreateObject("Arc");
    engine::Spline* spline = object->Add<engine::Spline>();
    float polyline = 0.0f;
    // Seven points 30 degrees apart run from (100, 0) to (-100, 0), the places of A and B, and
    // climb 2 m each. The six chords add up to about 311 m, while a smooth arc is about 314 m,
    // which leaves room for the 1 m margin below.
    for (int i = 0; i <= 6; ++i) {
        float a = glm::radians(30.0f * static_cast<float>(i));
        arc.points.push_back({ 100.0f * std::cos(a), 2.0f * static_cast<float>(i), 100.0f * std::sin(a) });
        // The child objects are the spline's control points, so they must be added in the order of
        // the road's points.
        scene.CreateObject("P" + std::to_string(i), object)->transform().SetLocalPosition(arc.points.back());
        if (i > 0) polyline += glm::distance(arc.points[i - 1], arc.points[i]);
    }
    // The map stores a copy, so the road goes in after its points are complete.
    map.roads.push_back(arc);
    RoadGraph graph(map);
    EXPECT_NEAR(graph.RoadLength("Arc"), spline->Length(), 0.01);
    EXPECT_GT(graph.RoadLength("Arc"), polyline + 1.0);
}

TEST(RoadGraph, RealMapIsOneNetworkWithJunctions)
{
    const WorldMap* map = WorldMap::Main();
    ASSERT_NE(map, nullptr);
    RoadGraph graph(*map);
    EXPECT_TRUE(graph.Connected());
    int junctions = 0;
    for (const WorldMap::Node& node : map->nodes) {
        int roads = 0;
        // Counts road ends at the node; a road that starts and ends there would count twice. Three
        // or more ends make a junction, where a driver has a choice.
        for (const WorldMap::Road& road : map->roads)
            roads += (road.from == node.id) + (road.to == node.id);
        if (roads >= 3) ++junctions;
    }
    EXPECT_GE(junctions, 2) << "a network, not a line";
}

} // namespace
} // namespace game
