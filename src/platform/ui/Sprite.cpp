#include "platform/ui/Sprite.h"

#include <cassert>

namespace engine {

Sprite::Sprite(std::string name, int width, int height, std::vector<uint8_t> rgba, glm::vec4 border)
    : spriteName(std::move(name))
    , w(width)
    , h(height)
    , data(std::move(rgba))
    , edges(border)
{
    assert(width > 0 && height > 0 && data.size() == static_cast<size_t>(width) * height * 4
        && "Sprite: pixels must hold width × height RGBA values");
}

UiAtlas::Region Sprite::AtlasRegion() const
{
    UiAtlas& atlas = UiAtlas::Main();
    if (placedIn == atlas.generation()) return placed;
    auto region = atlas.Place(w, h, data.data());
    // Placing may have started the atlas over; the new generation is the one this lives in.
    placed = region ? *region : atlas.White();
    placedIn = atlas.generation();
    return placed;
}

} // namespace engine
