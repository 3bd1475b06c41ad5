#pragma once

#include "platform/scene/Component.h"

namespace engine {

/// Clips the drawing and the pointer hits of its object's children to its rectangle; with a
/// simple Image on the same object, to that image's sprite shape (alpha) as well (the round
/// minimap, a round profile picture).
class Mask : public Component {
public:
    bool showMaskGraphic = true; ///< draw the mask's own image too

    void Reflect(Reflector& r) override;
};

} // namespace engine
