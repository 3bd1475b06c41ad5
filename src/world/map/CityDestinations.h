#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/map/RoadGraph.h"
#include "world/map/WorldMap.h"

namespace game {

/// The cities a job from one city can go to, with the kilometres the job board shows: every
/// other city whose shortest route is 2.4 to 8 km of road (a job of 2 to 6 minutes at highway
/// speed); a city with fewer than three such neighbours gets the nearest others to make three.
class CityDestinations {
public:
    static constexpr double kMinMetres = 2400.0;
    static constexpr double kMaxMetres = 8000.0;
    static constexpr size_t kMinCount = 3;

    struct Destination {
        std::string city;
        int32_t km = 0; ///< the job board's distance: route metres × kmPerMetre, rounded
        double metres = 0.0; ///< road length of the route, gate node to gate node
    };

    /// The destinations of `city`, nearest first; empty for a city not in the map.
    static std::vector<Destination> Of(const WorldMap& map, const RoadGraph& graph, std::string_view city);
};

} // namespace game
