#pragma once

namespace engine {
class GameObject;
}

namespace game {

/// Everything of one city: its section content, zones, volumes and spawn points.
struct CityParents {
    engine::GameObject* section; // "Map/Cities/<city>" (made by the world builder, empty)
    engine::GameObject* cityZones; // "Areas/Cities"
    engine::GameObject* deliverAreas; // "Areas/DeliverAreas"
    engine::GameObject* spawnPoints; // "Areas/SpawnPoints"
    engine::GameObject* ground; // "Ground": static colliders and always-visible ground
    engine::GameObject* traffic; // "Traffic": lanes of the city streets, if any
};

} // namespace game
