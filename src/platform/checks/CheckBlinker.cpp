#include "platform/checks/CheckBlinker.h"

#include "platform/scene/Reflector.h"
#include "platform/time/Wait.h"
#include "platform/time/WaitReal.h"

namespace engine {

REGISTER_COMPONENT(CheckBlinker)

void CheckBlinker::Reflect(Reflector& r)
{
    r.Field("target", target);
    r.Field("interval", interval);
    r.Field("realTime", realTime);
    r.Field("toggles", toggles);
}

void CheckBlinker::OnStart() { StartRoutine(Blink()); }

Routine CheckBlinker::Blink()
{
    for (;;) {
        if (realTime)
            co_await WaitReal(interval);
        else
            co_await Wait(interval);
        if (GameObject* object = target.get()) {
            object->SetActive(!object->activeSelf());
            ++toggles;
        }
    }
}

} // namespace engine
