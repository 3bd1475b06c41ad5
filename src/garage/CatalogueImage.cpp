/*
 * Turns a stored sprite name into a sprite on demand and carries that name to and from JSON, where
 * null stands for no picture.
 */
#include "garage/CatalogueImage.h"

#include <nlohmann/json.hpp>

#include "platform/ui/Sprites.h"

namespace game {

engine::SpriteHandle CatalogueImage::Sprite() const
{
    if (spriteName.empty()) return {};
    return engine::Sprites::Get(spriteName);
}

void CatalogueImage::ToJson(nlohmann::json& out) const
{
    out = spriteName.empty() ? nlohmann::json() : nlohmann::json(spriteName);
}

bool CatalogueImage::FromJson(const nlohmann::json& in)
{
    if (in.is_null()) {
        spriteName.clear();
        return true;
    }
    // Refused before spriteName is touched, so the old name stays.
    if (!in.is_string()) return false;
    spriteName = in.get<std::string>();
    return true;
}

} // namespace game
