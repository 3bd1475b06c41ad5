#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/time/RoutineId.h"

namespace game {

/// Flashes the horn indicator of the touch controls (Vdx_MobileButtons::Horan) for a tenth of
/// a second; bound to the horn buttons' press in the scene.
class Horan : public engine::Component {
public:
    static constexpr float kFlashSeconds = 0.1f;

    void HoranPlay();

private:
    /// Hides `indicator` after `seconds`, unless it is gone by then; touches nothing of this
    /// button, which may go first. (A member, not a static or free function: clang's
    /// function-type check cannot instrument a free coroutine together with coverage.)
    engine::Routine HideAfter(engine::GameObject* indicator, float seconds) const;

    engine::RoutineId hide = engine::RoutineId::Invalid;
};

} // namespace game
