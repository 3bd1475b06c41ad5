/*
 * Appends a word to the event list for each lifecycle step, then runs a routine from the start
 * that adds "next-frame", "paused" and "sequence-done" in that order.
 */
#include "checks/engine/CheckRecorder.h"

#include "platform/scene/Reflector.h"
#include "platform/time/NextFrame.h"
#include "platform/time/Wait.h"

namespace checks {

REGISTER_COMPONENT(CheckRecorder)

void CheckRecorder::Reflect(engine::Reflector& r)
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

engine::Routine CheckRecorder::Pause(float seconds)
{
    co_await engine::Wait(seconds);
    events.push_back("paused");
}

engine::Routine CheckRecorder::Sequence()
{
    co_await engine::NextFrame {};
    events.push_back("next-frame");
    // Awaiting the nested routine holds this one until it has ended, which is what puts "paused"
    // before "sequence-done".
    co_await Pause(sequenceWait);
    events.push_back("sequence-done");
}

} // namespace checks
