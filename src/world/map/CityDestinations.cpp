/*
 * Measures the shortest route from one city to each of the others, drops those no road reaches,
 * and sorts the remainder by road length before splitting it into cities inside the distance band
 * and the rest. If the band holds too few, the rest are ranked by how far they miss it and the
 * closest ones fill the gap.
 */
#include "world/map/CityDestinations.h"

#include <algorithm>
#include <cmath>

namespace game {

std::vector<CityDestinations::Destination> CityDestinations::Of(
    const WorldMap& map, const RoadGraph& graph, std::string_view city)
{
    std::vector<Destination> reachable;
    if (!map.FindCity(city)) return reachable;
    reachable.reserve(map.cities.size());
    for (const WorldMap::City& other : map.cities) {
        if (other.name == city) continue;
        auto route = graph.ShortestRoute(city, other.name);
        if (!route) continue;
        reachable.push_back(
            { other.name, static_cast<int32_t>(std::lround(route->length * map.kmPerMetre)), route->length });
    }
    // Stable: cities at the same distance keep the map's order.
    std::stable_sort(reachable.begin(), reachable.end(),
        [](const Destination& a, const Destination& b) { return a.metres < b.metres; });

    auto inBand = [](const Destination& d) { return d.metres >= kMinMetres && d.metres <= kMaxMetres; };
    std::vector<Destination> chosen;
    std::vector<Destination> rest;
    // Walking the sorted list leaves both halves nearest first.
    for (Destination& d : reachable)
        (inBand(d) ? chosen : rest).push_back(std::move(d));
    if (chosen.size() < kMinCount) {
        // Nearest to the band first, from either side of it.
        auto outside = [](const Destination& d) {
            return d.metres < kMinMetres ? kMinMetres - d.metres : d.metres - kMaxMetres;
        };
        std::stable_sort(rest.begin(), rest.end(),
            [&](const Destination& a, const Destination& b) { return outside(a) < outside(b); });
        // With one city in the band and others at 2000 m and 9500 m, the misses are 400 and 1500,
        // so both join. A small map can still give fewer than three.
        for (size_t i = 0; i < rest.size() && chosen.size() < kMinCount; ++i)
            chosen.push_back(rest[i]);
        std::stable_sort(chosen.begin(), chosen.end(),
            [](const Destination& a, const Destination& b) { return a.metres < b.metres; });
    }
    return chosen;
}

} // namespace game
