#include "platform/ui/SpriteHandle.h"

#include <nlohmann/json.hpp>

#include "platform/ui/Sprites.h"

namespace engine {

void SpriteHandle::ToJson(nlohmann::json& out) const
{
    out = sprite ? nlohmann::json(sprite->name()) : nlohmann::json();
}

bool SpriteHandle::FromJson(const nlohmann::json& in)
{
    if (in.is_null() || (in.is_string() && in.get<std::string>().empty())) {
        sprite.reset();
        return true;
    }
    if (!in.is_string()) return false;
    // An unknown name is logged by the library and leaves the field empty.
    sprite = Sprites::Get(in.get<std::string>());
    return true;
}

} // namespace engine
