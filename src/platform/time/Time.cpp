#include "platform/time/Time.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

struct State {
    std::int64_t frame = 0;
    double now = 0.0;
    double realNow = 0.0;
    float delta = 0.0f;
    float realDelta = 0.0f;
    float scale = 1.0f;
    float fixedStep = Time::kDefaultFixedStep;
    bool inFixedStep = false;
};

State state;

} // namespace

float Time::Delta() { return state.inFixedStep ? state.fixedStep : state.delta; }

float Time::RealDelta() { return state.realDelta; }

float Time::Scale() { return state.scale; }

void Time::SetScale(float scale)
{
    assert(scale >= 0.0f && "Time::SetScale needs 0 or more (0 pauses the game); got a negative scale or NaN");
    // The negated test also catches NaN, which would poison every clock after it.
    state.scale = !(scale >= 0.0f) ? 0.0f : scale;
}

float Time::FixedStep() { return state.fixedStep; }

void Time::SetFixedStep(float seconds) { state.fixedStep = seconds; }

double Time::Now() { return state.now; }

double Time::RealNow() { return state.realNow; }

std::int64_t Time::Frame() { return state.frame; }

void Time::BeginFrame(float realSeconds)
{
    assert(realSeconds >= 0.0f && "Time::BeginFrame needs the real seconds since the last frame, 0 or more");
    if (!(realSeconds >= 0.0f)) realSeconds = 0.0f;
    ++state.frame;
    state.realDelta = realSeconds;
    state.realNow += realSeconds;
    state.delta = std::min(realSeconds, kMaxDelta) * state.scale;
    state.now += state.delta;
}

void Time::SetInFixedStep(bool inFixedStep) { state.inFixedStep = inFixedStep; }

bool Time::InFixedStep() { return state.inFixedStep; }

void Time::Reset() { state = State {}; }

} // namespace engine
