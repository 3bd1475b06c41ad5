#include "driving/Horan.h"

#include "driving/Vdx_MobileButtons.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Wait.h"

namespace game {

REGISTER_COMPONENT(Horan)
REGISTER_OPERATION(Horan, HoranPlay)

engine::Routine Horan::HideAfter(engine::GameObject* shown, float seconds) const
{
    engine::ObjRef<engine::GameObject> indicator = shown;
    co_await engine::Wait(seconds);
    if (engine::GameObject* still = indicator.get()) still->SetActive(false);
}

void Horan::HoranPlay()
{
    Vdx_MobileButtons* controls = Vdx_MobileButtons::instance.get();
    engine::GameObject* indicator = controls ? controls->Horan.get() : nullptr;
    if (!indicator) {
        engine::Log::Warn("touch: no horn indicator to flash");
        return;
    }
    indicator->SetActive(true);
    // The touch controls run the timer: this button may be hidden with its layout before the
    // flash is over, which would end a routine of its own.
    controls->StopRoutine(hide);
    hide = controls->StartRoutine(HideAfter(indicator, kFlashSeconds));
}

} // namespace game
