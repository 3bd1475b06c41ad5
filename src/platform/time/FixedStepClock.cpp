#include "platform/time/FixedStepClock.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// A step that is complete but for rounding still runs: 0.0004 s steps built from frames of
// 0.02 × 1/60 s would otherwise slip a step now and then.
constexpr double kStepTolerance = 1e-6;

} // namespace

FixedStepClock::FixedStepClock(int maxStepsPerFrame)
    : maxSteps(maxStepsPerFrame)
{
    assert(maxStepsPerFrame >= 1 && "FixedStepClock needs at least one step per frame");
    if (maxSteps < 1) maxSteps = 1;
}

int FixedStepClock::Advance(float scaledDelta, float fixedStep)
{
    // Negated tests so NaN lands here too; a paused game (step or scale 0) runs no physics.
    if (!(fixedStep > 0.0f) || !(scaledDelta > 0.0f)) return 0;
    const double step = fixedStep;
    carried += scaledDelta;
    // Counted in double before any conversion: a tiny step against a long frame must not
    // overflow an int or loop step by step.
    const double due = std::floor(carried / step + kStepTolerance);
    // No step complete yet, or one taken early still being paid back.
    if (due < 1.0) return 0;
    if (!(due <= static_cast<double>(maxSteps))) {
        carried = 0.0;
        return maxSteps;
    }
    const int steps = static_cast<int>(due);
    carried = std::max(0.0, carried - due * step);
    return steps;
}

void FixedStepClock::StepEarly(float fixedStep)
{
    if (fixedStep > 0.0f) carried -= fixedStep;
}

void FixedStepClock::Reset() { carried = 0.0; }

} // namespace engine
