#pragma once

#include <memory>

#include "platform/render/Material.h"

namespace game {

/// The few shared materials of the world's generated geometry, registered by name ("World/Road",
/// "World/Terrain", ...) so scene data (the weather's road materials) can name them. Colour
/// comes from the vertices; the road's markings from a texture made here. One material per kind
/// keeps the merged meshes to one draw call per kind per chunk.
class WorldMaterials {
public:
    /// The materials, made on first use in the current engine context and shared by every world
    /// built in it afterwards.
    static const WorldMaterials& Get();

    std::shared_ptr<engine::Material> terrain; ///< grass, earth and rock by vertex colour
    std::shared_ptr<engine::Material> road; ///< asphalt with lane markings across U, dashes along V
    std::shared_ptr<engine::Material> pad; ///< plain asphalt (junctions)
    std::shared_ptr<engine::Material> foliage; ///< trees, rocks
    std::shared_ptr<engine::Material> grass; ///< grass tufts
    std::shared_ptr<engine::Material> props; ///< rails, posts, signs, tunnel walls
    std::shared_ptr<engine::Material> lamps; ///< lamp heads and tunnel lights: glow at night

    static constexpr float kDashPeriod = 12.0f; ///< metres of road per repeat of the road texture along V
};

} // namespace game
