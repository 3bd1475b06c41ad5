#pragma once

#include "world/city/CityParents.h"
#include "world/map/CityLayout.h"
#include "world/map/WorldMap.h"

namespace engine {
class Scene;
}

namespace game {

/// Makes one city of the map: streets and the yard pad under "Ground", buildings, props and the
/// service stations in the city's section, its zone, delivery area, spawn points and street
/// lanes. The objects are made inactive-ready under the given parents; the caller activates
/// the tree. The same map, city and layout always give the same city.
class CityBuilder {
public:
    static void Build(engine::Scene& scene, const WorldMap& map, const WorldMap::City& city, const CityLayout& layout,
        const CityParents& parents);
};

} // namespace game
