#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Scene;
} // namespace engine

namespace checks {

/// Places in a built world to look at it from, found in the scene itself: points on the open
/// highway (traffic lanes far from every city) and the cities' truck spawns at their yards, each
/// with the heading a truck there would have, and the chase camera's place behind such a truck.
class WorldViews {
public:
    WorldViews() = delete;

    struct View {
        std::string name;
        glm::vec3 at { 0.0f }; ///< where the truck stands
        glm::vec3 ahead { 0.0f, 0.0f, 1.0f }; ///< unit heading, level
    };

    static constexpr float kOpenRoad = 600.0f; ///< metres a highway view keeps from every city's yard

    /// `count` views spread west to east over the open highway (the middle of the longest lanes
    /// away from the cities); along the x axis when the scene has no lanes.
    static std::vector<View> Highway(const engine::Scene& scene, int count);
    /// The truck spawn of `city` ("Areas/SpawnPoints/<city>/TruckSpawn"), or nothing.
    static std::optional<View> City(const engine::Scene& scene, std::string_view city);

    /// The chase camera's eye and the point it looks at, behind a truck standing at `view`.
    static glm::vec3 ChaseEye(const View& view);
    static glm::vec3 ChaseTarget(const View& view);

    /// Switches the map's sections as the streaming zones would for a truck at `point`: the
    /// section of every zone ("Map/LoadMap/<section>Load") that holds the point on, the others
    /// off. Returns how many are on; -1 when the scene has no streaming zones (nothing changed).
    static int StreamAround(engine::Scene& scene, const glm::vec3& point);
    /// Every section on and the streaming zones off.
    static void ShowAll(engine::Scene& scene);
};

} // namespace checks
