#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "world/map/WorldMap.h"

namespace game {

/// Where the fixed places of one city are, worked out from its entry in the map: the company
/// yard at the city centre, the main street from the yard gate to the city's gate node, and the
/// points the game addresses by name. Computed in one place so that the city's geometry, its
/// zones and the route segments that start and end there always meet.
///
/// The city's own frame: origin at `City::centre`, +z along the main street (the heading), +x to
/// its right. Rotations are world rotations (left-handed, +z forward).
struct CityLayout {
    glm::vec3 yardCentre { 0.0f }; ///< world position of the yard's centre (ground level)
    glm::quat frame { 1.0f, 0.0f, 0.0f, 0.0f }; ///< the city's frame: +z along the main street
    glm::vec2 yardSize { 70.0f, 60.0f }; ///< x across, z along the street, metres

    glm::vec3 deliverAreaCentre { 0.0f }; ///< centre of the delivery area's box volume
    glm::vec3 deliverAreaSize { 0.0f }; ///< its size, in the city's frame
    glm::vec3 parkPoint { 0.0f }; ///< where the park spot goes, inside the delivery area
    glm::quat parkRotation { 1.0f, 0.0f, 0.0f, 0.0f }; ///< the trailer's rotation when parked (nose to the gate)
    glm::vec3 trailerSpawn { 0.0f }; ///< where a job's trailer waits, in the yard
    glm::quat trailerSpawnRotation { 1.0f, 0.0f, 0.0f, 0.0f };
    glm::vec3 truckSpawn { 0.0f }; ///< where the truck stands when it is put back in this city
    glm::quat truckSpawnRotation { 1.0f, 0.0f, 0.0f, 0.0f };
    glm::vec3 jobBoard { 0.0f }; ///< the job-board point, by the yard gate
    glm::vec3 repairShop { 0.0f }; ///< the repair shop's drive-in volume, beside the main street
    glm::vec3 fuelPump { 0.0f }; ///< the fuel station's drive-in volume, beside the main street
    glm::vec3 cityZoneCentre { 0.0f }; ///< the city zone (sets the current city) covers the town
    glm::vec3 cityZoneSize { 0.0f };
    glm::vec3 streamZoneCentre { 0.0f }; ///< the streaming zone is larger than the city zone
    glm::vec3 streamZoneSize { 0.0f };

    /// Centre line of the main street, from the yard gate to the city's gate node, y = road
    /// height. The route segments "<city>Exit" (driven first to last) and "<city>Enter" (driven
    /// last to first) follow it.
    std::vector<glm::vec3> mainStreet;

    /// The layout of `city` in `map`; the map must contain the city's gate node.
    static CityLayout Of(const WorldMap& map, const WorldMap::City& city);
};

} // namespace game
