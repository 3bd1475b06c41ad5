#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/UiAtlas.h"

namespace engine {

/// A picture for images: RGBA pixels kept on the processor, placed in the interface atlas the
/// first time it is drawn. One sprite pixel is one canvas unit for sliced borders.
class Sprite {
public:
    /// `rgba` holds width × height × 4 bytes, rows from the top. `border` (left, bottom, right,
    /// top, in pixels) marks the edges a sliced image keeps unstretched.
    Sprite(std::string name, int width, int height, std::vector<uint8_t> rgba, glm::vec4 border = glm::vec4(0.0f));

    const std::string& name() const { return spriteName; }
    int width() const { return w; }
    int height() const { return h; }
    glm::vec4 border() const { return edges; }
    const std::vector<uint8_t>& pixels() const { return data; }

    /// Where the sprite is in the atlas (placing it if the atlas started over); the white pixel
    /// when it cannot be placed.
    UiAtlas::Region AtlasRegion() const;

private:
    std::string spriteName;
    int w;
    int h;
    std::vector<uint8_t> data;
    glm::vec4 edges;
    mutable uint32_t placedIn = 0; ///< atlas generation of `placed`
    mutable UiAtlas::Region placed;
};

} // namespace engine
