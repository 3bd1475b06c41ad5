#pragma once

#include <cstddef>

namespace game {

struct WorldSite;

/// Computer traffic on the highways, under "Traffic/<road>": the road's centre line as a
/// Spline ("Traffic/<road>/Line") and one TrafficLane per lane and direction ("Forward 1",
/// "Back 1", ... counted from the centre). Lanes are wired at every node to the lanes leaving
/// it (never straight back the way they came where there is another way); at a city gate
/// they continue into the nearest city street lane under "Traffic/<city>" and those lanes
/// into the highway, and where the city has none the lane turns round into the opposite one.
class TrafficNetwork {
public:
    static constexpr float kJoinReach = 10.0f; ///< metres between a lane's end and a city lane's start that join

    /// Builds the lanes; call after the cities are built. Returns how many lanes it made.
    static size_t Build(WorldSite& site);
};

} // namespace game
