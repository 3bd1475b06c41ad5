#pragma once

#include "platform/scene/Component.h"

namespace game {

/// Flashes the horn indicator of the touch controls for a tenth of a second; bound to the
/// horn buttons in the scene.
class Horan : public engine::Component {
public:
    void HoranPlay();
};

} // namespace game
