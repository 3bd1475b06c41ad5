#include "world/map/CityLayout.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Math.h"

namespace game {

namespace {

// Every place below is in the city's frame: x to the right of the main street, z along it,
// metres from the yard's centre. The yard is 70 m across and 60 m along the street.
constexpr float kStreetSpacing = 20.0f; ///< metres between the main street's points
constexpr glm::vec3 kDeliverAreaCentre { -18.0f, 2.5f, -15.0f };
constexpr glm::vec3 kDeliverAreaSize { 14.0f, 5.0f, 24.0f }; ///< holds a 13.6 m trailer with room to square it
constexpr glm::vec3 kParkPoint { -18.0f, 0.0f, -15.0f };
constexpr glm::vec3 kTrailerSpawn { 12.0f, 0.0f, -10.0f };
constexpr glm::vec3 kTruckSpawn { 3.0f, 0.0f, -6.0f }; ///< facing the yard gate, on the side the truck drives out
constexpr glm::vec3 kJobBoard { -14.0f, 0.0f, 25.0f }; ///< inside the yard, left of the gate
// Drive-in forecourts on the right of the street, measured from the yard gate.
constexpr float kStreetSide = 14.0f;
constexpr float kRepairFromGate = 70.0f;
constexpr float kFuelFromGate = 130.0f;
constexpr glm::vec3 kCityZoneSize { 500.0f, 60.0f, 500.0f };
constexpr glm::vec3 kStreamZoneSize { 1200.0f, 200.0f, 1200.0f };
constexpr float kZoneAhead = 100.0f; ///< zones are centred this far up the street: the town lies along it

} // namespace

CityLayout CityLayout::Of(const WorldMap& map, const WorldMap::City& city)
{
    const WorldMap::Node* gate = map.FindNode(city.name);
    assert(gate && "CityLayout::Of needs the city's gate node in the map; WorldMap::Parse refuses maps without it");

    CityLayout layout;
    layout.frame = engine::Math::Euler(0.0f, city.heading, 0.0f);
    const glm::vec3 origin(city.centre.x, map.GroundHeight(city.centre), city.centre.y);
    auto at = [&](const glm::vec3& local) { return origin + layout.frame * local; };

    layout.yardCentre = origin;
    layout.deliverAreaCentre = at(kDeliverAreaCentre);
    layout.deliverAreaSize = kDeliverAreaSize;
    layout.parkPoint = at(kParkPoint);
    layout.parkRotation = layout.frame;
    layout.trailerSpawn = at(kTrailerSpawn);
    layout.trailerSpawnRotation = layout.frame;
    layout.truckSpawn = at(kTruckSpawn);
    layout.truckSpawnRotation = layout.frame;
    layout.jobBoard = at(kJobBoard);

    const float yardGateZ = layout.yardSize.y * 0.5f;
    layout.repairShop = at({ kStreetSide, 0.0f, yardGateZ + kRepairFromGate });
    layout.fuelPump = at({ kStreetSide, 0.0f, yardGateZ + kFuelFromGate });
    layout.cityZoneCentre = at({ 0.0f, kCityZoneSize.y * 0.25f, kZoneAhead });
    layout.cityZoneSize = kCityZoneSize;
    layout.streamZoneCentre = at({ 0.0f, kStreamZoneSize.y * 0.25f, kZoneAhead });
    layout.streamZoneSize = kStreamZoneSize;

    const glm::vec3 start = at({ 0.0f, 0.0f, yardGateZ });
    const glm::vec3 end(gate->position.x, map.GroundHeight(gate->position), gate->position.y);
    const float length = glm::distance(start, end);
    const int pieces = std::max(1, static_cast<int>(std::lround(length / kStreetSpacing)));
    layout.mainStreet.reserve(static_cast<size_t>(pieces) + 1);
    for (int i = 0; i <= pieces; ++i)
        layout.mainStreet.push_back(glm::mix(start, end, static_cast<float>(i) / static_cast<float>(pieces)));
    return layout;
}

} // namespace game
