#pragma once

#include <cstddef>

namespace game {

struct WorldSite;

/// The ground under "Ground/Terrain": detailed chunks (WorldSite::kChunk square, a vertex
/// every WorldSite::kCell metres) wherever a road or a town is within `kDetailReach`, a coarse
/// skirt out to the map's ground extent elsewhere. Each piece is one vertex-coloured mesh and a
/// static mesh collider on the layer "World". Cells across a tunnel's mouth are cut along its
/// headwall, so the road runs in under the hill and no hole opens beside it.
class TerrainBuilder {
public:
    static constexpr float kDetailReach = 800.0f; ///< metres from a road or town with detailed ground

    /// Builds the terrain; returns how many detailed chunks it made.
    static size_t Build(WorldSite& site);
};

} // namespace game
