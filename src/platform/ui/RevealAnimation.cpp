#include "platform/ui/RevealAnimation.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/time/NextFrame.h"
#include "platform/time/Time.h"
#include "platform/time/Wait.h"
#include "platform/time/WaitReal.h"
#include "platform/ui/UiEnumField.h"
#include "platform/ui/UiRect.h"

namespace engine {

REGISTER_COMPONENT(RevealAnimation)

namespace {
// Bindable without an argument: a button that brings a panel in says only "Play".
const bool operationsRegistered = [] {
    ComponentType& type = ComponentType::Of<RevealAnimation>();
    type.AddOperation<RevealAnimation>("Play", [](RevealAnimation& reveal) { reveal.Play(); });
    type.AddOperation<RevealAnimation>("PlayOut", [](RevealAnimation& reveal) { reveal.PlayOut(); });
    type.AddOperation<RevealAnimation>("Hide", [](RevealAnimation& reveal) { reveal.Hide(); });
    type.AddOperation<RevealAnimation>("Finish", [](RevealAnimation& reveal) { reveal.Finish(); });
    return true;
}();

constexpr std::array<std::string_view, 2> kKindNames { "SlideIn", "ScaleIn" };
constexpr std::array<std::string_view, 4> kEaseNames { "EaseOut", "Linear", "EaseInOut", "Back" };
} // namespace

float RevealAnimation::Eased(Ease ease, float progress)
{
    float t = std::clamp(progress, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::EaseInOut:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
    case Ease::Back: {
        // Penner's back-out: about 10 % past the end at two thirds of the way, then back.
        constexpr float overshoot = 1.70158f;
        float rest = t - 1.0f;
        return 1.0f + (overshoot + 1.0f) * rest * rest * rest + overshoot * rest * rest;
    }
    case Ease::EaseOut:
    default: {
        float rest = 1.0f - t;
        return 1.0f - rest * rest * rest;
    }
    }
}

void RevealAnimation::Reflect(Reflector& r)
{
    UiEnumField(r, "kind", kind, kKindNames);
    UiEnumField(r, "ease", ease, kEaseNames);
    r.Field("duration", duration);
    r.Field("speed", speed);
    r.Field("slideFrom", slideFrom);
    r.Field("scaleFrom", scaleFrom);
    r.Field("useRealTime", useRealTime);
    r.Field("onFinished", onFinished.bindings);
}

// An element given its animation while inactive and then hidden keeps the pose taken for it.
void RevealAnimation::OnCreate()
{
    if (!restTaken) RememberRestPose();
}

void RevealAnimation::RememberRestPose()
{
    restTaken = true;
    if (UiRect* rect = Get<UiRect>()) restAt = rect->anchoredPosition();
    restSize = transform().localScale();
}

void RevealAnimation::Pose(float progress)
{
    float eased = Eased(ease, progress);
    if (kind == Kind::SlideIn) {
        if (UiRect* rect = Get<UiRect>()) rect->SetAnchoredPosition(restAt + slideFrom * (1.0f - eased));
    } else {
        transform().SetLocalScale(restSize * (scaleFrom + (1.0f - scaleFrom) * eased));
    }
}

void RevealAnimation::Hide() { Pose(0.0f); }

void RevealAnimation::Arrive()
{
    Pose(out ? 0.0f : 1.0f);
    playing = false;
    onFinished.Invoke();
}

void RevealAnimation::Finish()
{
    if (!playing) {
        Pose(1.0f);
        return;
    }
    StopRoutine(running);
    Arrive();
}

void RevealAnimation::Play(float delay) { Start(delay, false); }

void RevealAnimation::PlayOut(float delay) { Start(delay, true); }

void RevealAnimation::Start(float delay, bool outwards)
{
    if (playing) StopRoutine(running);
    playing = false;
    out = outwards;
    if (!gameObject().activeInHierarchy() || !(speed > 0.0f)) {
        // Nothing runs on an inactive object, and a stopped clock never arrives: it is simply
        // where the animation ends.
        if (!(speed > 0.0f))
            Log::Warn("ui: '{}' reveal speed {} is not positive; put at its end", gameObject().Path(), speed);
        Arrive();
        return;
    }
    Pose(out ? 1.0f : 0.0f);
    playing = true;
    // An animation of no length arrives inside StartRoutine, and its end event may start the
    // next one: keep that one's id, not this finished one's.
    const uint32_t mine = ++starts;
    RoutineId id = StartRoutine(Run(delay));
    if (starts == mine) running = id;
}

Routine RevealAnimation::Run(float delay)
{
    if (delay > 0.0f) {
        if (useRealTime)
            co_await WaitReal(delay);
        else
            co_await Wait(delay);
    }
    float elapsed = 0.0f;
    while (elapsed < duration) {
        float progress = duration > 0.0f ? elapsed / duration : 1.0f;
        Pose(out ? 1.0f - progress : progress);
        co_await NextFrame {};
        float step = useRealTime ? std::min(Time::RealDelta(), Time::MaxDelta()) : Time::Delta();
        elapsed += step * speed;
    }
    Arrive();
}

void RevealAnimation::OnDeactivate()
{
    // Routines end with the object; leave it at its end rather than half way.
    if (playing) Pose(out ? 0.0f : 1.0f);
    playing = false;
}

} // namespace engine
