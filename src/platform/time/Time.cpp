/*
 * Keeps one set of clocks per context and advances them once a frame. BeginFrame writes the frame
 * count and both the real and the scaled clock, and the getters read back what it left there.
 * SetInFixedStep moves no clock; it only switches which step Delta returns.
 */
#include "platform/time/Time.h"

#include <algorithm>
#include <cassert>

#include "platform/context/Context.h"

namespace engine {

namespace {

struct State {
    std::int64_t frame = 0;
    // The sums are doubles because a float passing 131072 s moves in steps of 1/64 s and would
    // swallow much of a short frame.
    double now = 0.0;
    double realNow = 0.0;
    float delta = 0.0f;
    float realDelta = 0.0f;
    float scale = 1.0f;
    float fixedStep = Time::kDefaultFixedStep;
    bool inFixedStep = false;
};

State& Clock() { return Context::Current().Get<State>(); }

} // namespace

float Time::Delta()
{
    const State& clock = Clock();
    return clock.inFixedStep ? clock.fixedStep : clock.delta;
}

float Time::RealDelta() { return Clock().realDelta; }

float Time::Scale() { return Clock().scale; }

void Time::SetScale(float scale)
{
    assert(scale >= 0.0f && "Time::SetScale needs 0 or more (0 pauses the game); got a negative scale or NaN");
    // The negated test also catches NaN, which would poison every clock after it.
    Clock().scale = !(scale >= 0.0f) ? 0.0f : scale;
}

float Time::FixedStep() { return Clock().fixedStep; }

void Time::SetFixedStep(float seconds) { Clock().fixedStep = seconds; }

double Time::Now() { return Clock().now; }

double Time::RealNow() { return Clock().realNow; }

std::int64_t Time::Frame() { return Clock().frame; }

void Time::BeginFrame(float realSeconds)
{
    assert(realSeconds >= 0.0f && "Time::BeginFrame needs the real seconds since the last frame, 0 or more");
    if (!(realSeconds >= 0.0f)) realSeconds = 0.0f;
    State& clock = Clock();
    ++clock.frame;
    clock.realDelta = realSeconds;
    clock.realNow += realSeconds;
    // A frame of 1 s at scale 0.5 gives 0.333 × 0.5 = 0.1665 s here, while realNow has gained the
    // whole second.
    clock.delta = std::min(realSeconds, kMaxDelta) * clock.scale;
    clock.now += clock.delta;
}

void Time::SetInFixedStep(bool inFixedStep) { Clock().inFixedStep = inFixedStep; }

bool Time::InFixedStep() { return Clock().inFixedStep; }

void Time::Reset() { Clock() = State {}; }

} // namespace engine
