// The world map (world/map.json) read and checked, then what every world build works out from
// it first: the road graph with the routes between the cities, and each city's layout.
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzContext.h"
#include "FuzzLimits.h"
#include "platform/core/JsonUtil.h"
#include "world/map/CityLayout.h"
#include "world/map/RoadGraph.h"
#include "world/map/WorldMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxTextBytes) return 0;
    fuzzing::FuzzContext run;
    auto document = engine::JsonUtil::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "map.json");
    if (!document) return 0;
    auto map = game::WorldMap::Parse(*document, "world/map.json");
    if (!map) return 0;
    game::RoadGraph graph(*map);
    (void)graph.Connected();
    for (const game::WorldMap::City& from : map->cities) {
        (void)game::CityLayout::Of(*map, from);
        for (const game::WorldMap::City& to : map->cities)
            (void)graph.ShortestRoute(from.name, to.name);
    }
    return 0;
}
