#pragma once

#include <cstddef>

namespace game {

class SectionContent;
struct WorldSite;

/// Trees (conifers and birches), boulders and grass tufts over the land beside the roads, placed
/// from a hash of their grid cell so the same map always grows the same forest. Nothing stands
/// on a road's corridor or near a town; forests come in patches.
class ScatterBuilder {
public:
    static constexpr float kReach = 380.0f; ///< metres from a road that trees still grow (fog hides the rest)

    struct Counts {
        size_t trees = 0;
        size_t rocks = 0;
        size_t tufts = 0;
    };
    static Counts Build(WorldSite& site, SectionContent& content);
};

} // namespace game
