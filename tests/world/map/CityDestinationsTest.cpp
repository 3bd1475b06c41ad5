/*
 * Checks which cities are offered as destinations from a given one: those whose road distance
 * falls in a band, nearest first, topped up to three from outside when the band holds fewer. Line
 * lays stops along a straight road so that the distances are known exactly, and the last test
 * holds the real map to the same rules.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/map/CityDestinations.h"
#include "world/map/RoadGraph.h"
#include "world/map/WorldMap.h"

namespace game {
namespace {

// Cities on one straight road east, at the given distances (metres) from Calgary.
WorldMap Line(const std::vector<std::pair<std::string, float>>& stops)
{
    WorldMap map;
    map.kmPerMetre = 0.15f;
    std::string previous;
    for (const auto& [name, x] : stops) {
        // The node sits on the road and the city's centre 300 m to the side. Expected distances
        // are those between nodes, so the offset must not show up in them.
        map.nodes.push_back({ name, { x, 0.0f } });
        map.cities.push_back({ name, { x, -300.0f }, 0.0f, "prairie", 1 });
        // The first stop has nothing to join. Roads link neighbours only, so in the first test
        // Calgary to Quebec adds up four of them: 1000 + 1400 + 2600 + 3000 = 8000 m.
        if (!previous.empty()) {
            glm::vec2 a = map.FindNode(previous)->position;
            WorldMap::Road road;
            road.id = previous + name;
            road.from = previous;
            road.to = name;
            road.points = { { a.x, 0, a.y }, { x, 0, 0 } };
            map.roads.push_back(std::move(road));
        }
        previous = name;
    }
    return map;
}

std::vector<std::string> Names(const std::vector<CityDestinations::Destination>& list)
{
    std::vector<std::string> names;
    for (const auto& d : list)
        names.push_back(d.city);
    return names;
}

TEST(CityDestinations, KeepsTheCitiesInTheBandNearestFirst)
{
    WorldMap map = Line({ { "Calgary", 0 }, { "Saskatoon", 1000 }, { "Toronto", 2400 }, { "Ottawa", 5000 },
        { "Quebec", 8000 }, { "Yukon", 8001 } });
    RoadGraph graph(map);
    auto list = CityDestinations::Of(map, graph, "Calgary");
    // 1 km is too near and 8.001 km too far; the band's ends are in it.
    EXPECT_EQ(Names(list), (std::vector<std::string> { "Toronto", "Ottawa", "Quebec" }));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].km, 360); // 2400 m × 0.15
    EXPECT_EQ(list[1].km, 750);
    EXPECT_NEAR(list[2].metres, 8000.0, 0.01);
}

TEST(CityDestinations, RoundsTheKilometres)
{
    WorldMap map = Line({ { "Calgary", 0 }, { "Toronto", 2403 }, { "Ottawa", 2497 }, { "Quebec", 3000 } });
    // At this scale the distances get fractions of a kilometre. Cutting them off would turn 24.97
    // into 24, so Ottawa's 25 proves rounding.
    map.kmPerMetre = 0.01f;
    RoadGraph graph(map);
    auto list = CityDestinations::Of(map, graph, "Calgary");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].km, 24); // 24.03
    EXPECT_EQ(list[1].km, 25); // 24.97
}

TEST(CityDestinations, TopsUpWithTheNearestOutsideTheBand)
{
    // Only Ottawa is in the band: the nearest others, from either side, make up three.
    WorldMap map = Line({ { "Calgary", 0 }, { "Saskatoon", 500 }, { "Toronto", 2000 }, { "Ottawa", 4000 },
        { "Quebec", 9000 }, { "Yukon", 14000 } });
    RoadGraph graph(map);
    auto list = CityDestinations::Of(map, graph, "Calgary");
    // Nearest means nearest to the band, not to Calgary: Quebec is 1000 m past the far end and is
    // taken, while Saskatoon at 500 m is further below the near end. The result is still ordered
    // by distance from Calgary.
    EXPECT_EQ(Names(list), (std::vector<std::string> { "Toronto", "Ottawa", "Quebec" }));
    // A start city that is not on the map gives an empty list, with no top-up.
    EXPECT_TRUE(CityDestinations::Of(map, graph, "Montreal").empty());
}

TEST(CityDestinations, EveryCityOfTheRealMapHasAtLeastThree)
{
    const WorldMap* map = WorldMap::Main();
    ASSERT_NE(map, nullptr);
    RoadGraph graph(*map);
    for (const WorldMap::City& city : map->cities) {
        auto list = CityDestinations::Of(*map, graph, city.name);
        EXPECT_GE(list.size(), 3u) << city.name;
        std::set<std::string> seen;
        for (const auto& d : list) {
            EXPECT_NE(d.city, city.name);
            // The insert reports false when the name is already in the set.
            EXPECT_TRUE(seen.insert(d.city).second) << city.name << " lists " << d.city << " twice";
            // Top-ups lie outside the band, so these two bounds require every real city to find
            // its three within it.
            EXPECT_GE(d.metres, CityDestinations::kMinMetres) << city.name << " to " << d.city;
            EXPECT_LE(d.metres, CityDestinations::kMaxMetres) << city.name << " to " << d.city;
        }
    }
    // The kilometres feel like the country: Vancouver to Calgary is a few hundred.
    for (const auto& d : CityDestinations::Of(*map, graph, "Vancouver"))
        if (d.city == "Calgary") {
            EXPECT_GT(d.km, 300);
            EXPECT_LT(d.km, 1000);
        }
}

} // namespace
} // namespace game
