#include "driving/Horan.h"

#include "driving/Vdx_MobileButtons.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/time/Wait.h"

namespace game {

REGISTER_COMPONENT(Horan)
REGISTER_OPERATION(Horan, HoranPlay)

namespace {

engine::Routine HideAfter(engine::ObjRef<engine::GameObject> indicator, float seconds)
{
    co_await engine::Wait(seconds);
    if (engine::GameObject* shown = indicator.get()) shown->SetActive(false);
}

} // namespace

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
