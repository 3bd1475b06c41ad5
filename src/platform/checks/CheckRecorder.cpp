#include "platform/checks/CheckRecorder.h"

#include "platform/scene/Reflector.h"
#include "platform/time/NextFrame.h"
#include "platform/time/Wait.h"

namespace engine {

REGISTER_COMPONENT(CheckRecorder)

void CheckRecorder::Reflect(Reflector& r)
{
    r.Field("partner", partner);
    r.Field("partnerTransform", partnerTransform);
    r.Field("sequenceWait", sequenceWait);
    r.Field("events", events);
    r.Field("frames", frames);
}

void CheckRecorder::OnActivate() { events.push_back("activate"); }

void CheckRecorder::OnStart()
{
    events.push_back("start");
    StartRoutine(Sequence());
}

Routine CheckRecorder::Pause(float seconds)
{
    co_await Wait(seconds);
    events.push_back("paused");
}

Routine CheckRecorder::Sequence()
{
    co_await NextFrame {};
    events.push_back("next-frame");
    co_await Pause(sequenceWait);
    events.push_back("sequence-done");
}

} // namespace engine
