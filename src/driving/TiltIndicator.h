#pragma once

#include "platform/scene/Component.h"

namespace game {

/// The tilt layout's hint: its picture leans with the tilt steering (clockwise for right), so
/// the player sees that the tilt is read and how far it steers.
class TiltIndicator : public engine::Component {
public:
    float fullLean = 25.0f; ///< degrees at full lock

    void Reflect(engine::Reflector& r) override;
    void OnFrame() override;
};

} // namespace game
