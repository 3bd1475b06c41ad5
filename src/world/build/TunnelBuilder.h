#pragma once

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

    /// Builds every tunnel; returns how many.
    static int Build(WorldSite& site);
};

} // namespace game
