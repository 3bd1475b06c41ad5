#pragma once

#include <cstddef>
#include <string>

#include "platform/scene/Component.h"

namespace engine {
class Scene;
}

namespace game {

struct WorldMap;

/// Makes the whole world of the game scene from the map when its object is first active in a
/// live scene (a template never builds): the roots "Map" (with "Cities", "LoadMap" and one child
/// per map section), "Areas" (with "Cities", "DeliverAreas", "SpawnPoints"), "Ground" and
/// "Traffic"; terrain, highways, tunnels, trees and props, streaming zones and traffic lanes,
/// and each city through CityBuilder. A map that cannot be read builds nothing (one log line).
class WorldBuilder : public engine::Component {
public:
    std::string map = "world/map.json"; ///< asset path of the map

    /// What one build made.
    struct Stats {
        size_t chunks = 0; ///< detailed terrain chunks
        size_t sectionObjects = 0; ///< merged meshes in the sections
        size_t lanes = 0;
        size_t trees = 0;
        int tunnels = 0;
    };

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;

    /// Builds `world` into `scene` (roots at its top level) and activates what it made.
    static Stats Build(engine::Scene& scene, const WorldMap& world);

    const Stats& LastBuild() const { return stats; }

private:
    Stats stats;
};

} // namespace game
