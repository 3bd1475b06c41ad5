/*
 * Runs an endless routine from the start that waits one interval, flips the target's active state
 * and counts the flip.
 */
#include "checks/engine/CheckBlinker.h"

#include "platform/scene/Reflector.h"
#include "platform/time/Wait.h"
#include "platform/time/WaitReal.h"

namespace checks {

REGISTER_COMPONENT(CheckBlinker)

void CheckBlinker::Reflect(engine::Reflector& r)
{
    r.Field("target", target);
    r.Field("interval", interval);
    r.Field("realTime", realTime);
    r.Field("toggles", toggles);
}

void CheckBlinker::OnStart() { StartRoutine(Blink()); }

engine::Routine CheckBlinker::Blink()
{
    for (;;) {
        if (realTime)
            co_await engine::WaitReal(interval);
        else
            co_await engine::Wait(interval);
        // Looked up again after each wait: with no target the round passes uncounted and the
        // routine goes on.
        if (engine::GameObject* object = target.get()) {
            object->SetActive(!object->activeSelf());
            ++toggles;
        }
    }
}

} // namespace checks
