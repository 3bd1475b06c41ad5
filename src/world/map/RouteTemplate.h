#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "world/map/WorldMap.h"

namespace game {

/// The route template "Navigation", made from the map and its shortest routes rather than
/// written by hand:
///   Navigation
///     City/<city>Exit, City/<city>Enter   the main street, yard gate first (Enter is driven back)
///     Roads/<road>Fwd, Roads/<road>Rev     one segment per road and driving direction, points in
///                                          driving order, IsArrowsStraight true
///     Junction/<node><in>To<out>           a short connector through a junction node, one per
///                                          movement some route makes
///     Generator (inactive)                 the arrow layer SetNavArrows copies
/// Every segment lists in NavigateTo the routes (From, To) that use it, for every ordered pair
/// of cities the roads join. Road segments stop kJunctionTrim metres short of junction nodes,
/// where the connectors take over; at city gates segments meet end to start.
///
/// The route code copies segments under a container at kContainerPosition turned by
/// kContainerEuler, keeping their local placement, so every point is stored as
/// ToTemplate(world): under that container it lands kLift metres above the road.
class RouteTemplate {
public:
    static constexpr const char* kName = "Navigation";
    static constexpr glm::vec3 kContainerPosition { 0.0f, -2.0f, 0.0f };
    static constexpr glm::vec3 kContainerEuler { 180.0f, 0.0f, 0.0f }; ///< degrees
    static constexpr float kLift = 0.3f; ///< metres above the road surface
    static constexpr float kJunctionTrim = 20.0f; ///< metres of road each side of a junction node left to its connector
    static constexpr float kPointSpacing = 30.0f; ///< metres between a road segment's points

    /// The template document (engine template format) for `map`.
    static nlohmann::json Build(const WorldMap& map);

    /// A world position as the local position of a point under the route container, and back.
    static glm::vec3 ToTemplate(const glm::vec3& world);
    static glm::vec3 ToWorld(const glm::vec3& local);

    static std::string RoadSegmentName(std::string_view road, bool forwards);
    static std::string JunctionSegmentName(std::string_view node, std::string_view inRoad, std::string_view outRoad);
};

} // namespace game
