#pragma once

#include "world/city/CityPlan.h"

namespace engine {
class GameObject;
}

namespace game {

class CityMeshes;

/// Everything of a city that is not a street or a building: the company yard (fence, stacked
/// containers, office, sign), the repair shop, the fuel canopy with its pumps, the job board,
/// street lamps, trees and grass.
class CityFurniture {
public:
    /// Yard, stations, board and lamps into `props`, with box colliders on `colliders` (an
    /// object on the city's frame).
    static void BuildProps(const CityPlan& plan, CityMeshes& props, engine::GameObject& colliders);
    /// Trees into `trees`, grass tufts into `grass`.
    static void BuildNature(const CityPlan& plan, CityMeshes& trees, CityMeshes& grass);
};

} // namespace game
