#pragma once

#include <memory>

namespace engine {
class Material;
}

namespace game {

/// The few shared materials every city is drawn with, so that a whole city merges into one
/// mesh per material. Colour comes from the vertices (the painted material carries walls,
/// roofs, containers, trees); the lit materials glow at night (NightGlow drives them).
class CityMaterials {
public:
    enum class Kind {
        Painted, ///< vertex colour, matt
        Asphalt,
        Concrete,
        Paint, ///< road and bay markings
        Glass, ///< dark windows and glazing
        LitWindows, ///< windows with the light on: glow at night
        LampGlow, ///< street lamp heads, sign lights
    };
    static constexpr int kKindCount = 7;

    /// The shared material of `kind`, made on first use and shared while anything draws with it.
    static std::shared_ptr<engine::Material> Get(Kind kind);
};

} // namespace game
