#pragma once

#include "platform/scene/Component.h"
#include "platform/time/RoutineId.h"

namespace game {

/// Flashes the horn indicator of the touch controls (Vdx_MobileButtons::Horan) for a tenth of
/// a second; bound to the horn buttons' press in the scene.
class Horan : public engine::Component {
public:
    static constexpr float kFlashSeconds = 0.1f;

    void HoranPlay();

private:
    engine::RoutineId hide = engine::RoutineId::Invalid;
};

} // namespace game
