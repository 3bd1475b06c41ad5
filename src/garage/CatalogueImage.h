#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/SpriteHandle.h"

namespace game {

/// The picture of a catalogue entry, kept by its sprite name ("Catalogue/Renault"). The sprite
/// is looked up when asked for, since the pictures are rendered after the catalogue is loaded
/// (and not at all without a window).
class CatalogueImage {
public:
    CatalogueImage() = default;
    explicit CatalogueImage(std::string name)
        : spriteName(std::move(name))
    {
    }

    const std::string& name() const { return spriteName; }
    /// The registered sprite of that name; null when there is none (yet).
    engine::SpriteHandle Sprite() const;

    /// A sprite name, or null / "" for none.
    void ToJson(nlohmann::json& out) const;
    bool FromJson(const nlohmann::json& in);

private:
    std::string spriteName;
};

} // namespace game
