#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include <glm/glm.hpp>

#include "world/build/MeshBuilder.h"

namespace game {

struct WorldSite;

/// What pops in with the map's sections, gathered while the world is built and merged into one
/// mesh per kind per section per terrain chunk (so a section costs a handful of draw calls and
/// the renderer still culls by chunk). Finish makes the objects under "Map/<section>"; grass goes
/// under "Map/<section>/Grass" so the grass setting can switch it.
class SectionContent {
public:
    enum class Kind : uint8_t { Trees, Rocks, Props, Lamps, Grass };

    explicit SectionContent(WorldSite& site);

    /// The builder for things of `kind` standing at `xz`.
    MeshBuilder& At(Kind kind, glm::vec2 xz);
    /// Makes the objects; returns how many.
    size_t Finish();

private:
    using Key = std::tuple<int, int, int, uint8_t>; ///< section, chunk x, chunk z, kind

    WorldSite& site;
    std::map<Key, MeshBuilder> batches;
};

} // namespace game
