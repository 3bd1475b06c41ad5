#pragma once

#include "platform/scene/Component.h"

namespace game {

/// Wear from collisions, on every truck template and added to a placed trailer.
class TruckDamage : public engine::Component {
public:
    /// On a trailer (contacts wear the cargo) rather than a truck (they wear the truck).
    bool isTrailer = false;

    void Reflect(engine::Reflector& r) override;
};

} // namespace game
