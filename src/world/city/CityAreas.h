#pragma once

#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "world/city/CityParents.h"
#include "world/city/CityPlan.h"

namespace engine {
class Component;
class GameObject;
class Scene;
} // namespace engine

namespace game {

/// The objects of a city the game finds by path: the job board and the two service stations
/// under "<city>Repair" in the section, the city zone, the delivery area with its park point,
/// the spawn points, and the main street's traffic lanes.
class CityAreas {
public:
    static constexpr float kVolumeHeight = 5.0f;

    static void Build(engine::Scene& scene, const WorldMap& map, const WorldMap::City& city, const CityLayout& layout,
        const CityPlan& plan, const CityParents& parents);

    /// Adds the registered component called `type` to `object` and reads `fields` into it; null
    /// (one log line) when no such component is registered.
    static engine::Component* AddByName(
        engine::GameObject& object, std::string_view type, const nlohmann::json& fields);
    /// The city's price factor for its stations, 0.85 to 1.15, from its seed.
    static float PriceFactor(uint32_t seed, bool fuel);
};

} // namespace game
