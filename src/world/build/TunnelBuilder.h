#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace game {

struct WorldSite;

/// The tunnels of the map's roads, under "Ground/Tunnels/<road> <n>": a concrete tube (walls
/// and an arched ceiling, with a static collider so the truck stays inside), a headwall round
/// each mouth that hides the opening left in the hill, and a row of ceiling lamps that glow.
/// Where a TunnelEnterExit component is registered, a trigger volume "Volume" along the tube
/// carries it, so rain stops inside.
class TunnelBuilder {
public:
    static constexpr float kClearance = 7.0f; ///< metres from the road to the top of the arch
    static constexpr float kWallGap = 0.8f; ///< metres between the paved edge and the wall
    static constexpr float kHeadwallReach = 24.0f; ///< metres the headwall reaches beyond the tube each side
    static constexpr float kHeadwallHeight = 16.0f; ///< metres from the road to its top

    /// One end of a tunnel, where its headwall stands.
    struct Mouth {
        glm::vec2 point { 0.0f }; ///< (x, z) of the road at the tube's end ring
        glm::vec2 outward { 0.0f, 1.0f }; ///< unit (x, z), out of the hill along the road
        float reach = 0.0f; ///< metres either side of the road the headwall covers
    };

    /// Builds every tunnel; returns how many.
    static int Build(WorldSite& site);
    /// The mouths of every tunnel of the site's roads, two a tunnel.
    static std::vector<Mouth> Mouths(const WorldSite& site);
};

} // namespace game
