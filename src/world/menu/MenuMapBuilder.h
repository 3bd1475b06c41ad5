#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

struct WorldMap;

/// Fills the menu's map view ("Assets/MenuNavigation"), all on the layer "MenuMap" that only
/// the map's camera draws: the land ("Land", with its hills) and every road ("Roads") as flat
/// shapes; under "Navs" one route preview per pair of cities, a bright ribbon with a dark edge
/// over the roads of the shortest route between them, named "<A>_<B>" so that the job board
/// finds it by both names; under "Canvas/Pins" one pin per city with the markers "Image" (a dot
/// with its own material, so the board can colour each city) and "To" (the job's destination).
/// Everything starts hidden except the pins' "Image": the job board shows what it selects.
class MenuMapBuilder final : public engine::Component {
public:
    std::string map = "world/map.json"; ///< the world description the previews follow
    float height = 60.0f; ///< metres above the ground the previews float, over every building
    float width = 40.0f; ///< metres: the menu looks at the whole country from high up
    /// Hidden once built: the menu shows the map only while it is open, so its pins and routes
    /// never float over the driving view.
    bool hideWhenBuilt = false;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;

    /// Builds the previews and pins under `root` (which must have "Navs" and "Canvas/Pins",
    /// made when missing). Returns the number of previews.
    static int Build(engine::GameObject& root, const WorldMap& world, float height, float width);
};

} // namespace game
