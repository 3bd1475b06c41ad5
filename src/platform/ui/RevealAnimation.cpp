#include "platform/ui/RevealAnimation.h"

#include <algorithm>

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
    type.AddOperation<RevealAnimation>("Hide", [](RevealAnimation& reveal) { reveal.Hide(); });
    type.AddOperation<RevealAnimation>("Finish", [](RevealAnimation& reveal) { reveal.Finish(); });
    return true;
}();
} // namespace

namespace {
constexpr std::array<std::string_view, 2> kKindNames { "SlideIn", "ScaleIn" };

float EaseOut(float t)
{
    float rest = 1.0f - t;
    return 1.0f - rest * rest * rest;
}
} // namespace

void RevealAnimation::Reflect(Reflector& r)
{
    UiEnumField(r, "kind", kind, kKindNames);
    r.Field("duration", duration);
    r.Field("slideFrom", slideFrom);
    r.Field("useRealTime", useRealTime);
}

void RevealAnimation::OnCreate() { RememberRestPose(); }

void RevealAnimation::RememberRestPose()
{
    if (UiRect* rect = Get<UiRect>()) restAt = rect->anchoredPosition();
    restSize = transform().localScale();
}

void RevealAnimation::Pose(float progress)
{
    float eased = EaseOut(std::clamp(progress, 0.0f, 1.0f));
    if (kind == Kind::SlideIn) {
        if (UiRect* rect = Get<UiRect>()) rect->SetAnchoredPosition(restAt + slideFrom * (1.0f - eased));
    } else {
        transform().SetLocalScale(restSize * eased);
    }
}

void RevealAnimation::Hide() { Pose(0.0f); }

void RevealAnimation::Finish()
{
    if (playing) StopRoutine(running);
    playing = false;
    Pose(1.0f);
}

void RevealAnimation::Play(float delay)
{
    if (playing) StopRoutine(running);
    playing = false;
    if (!gameObject().activeInHierarchy()) {
        // Nothing runs on an inactive object: it will simply be in place when shown.
        Pose(1.0f);
        return;
    }
    Hide();
    playing = true;
    running = StartRoutine(Run(delay));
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
        Pose(duration > 0.0f ? elapsed / duration : 1.0f);
        co_await NextFrame {};
        elapsed += useRealTime ? std::min(Time::RealDelta(), Time::MaxDelta()) : Time::Delta();
    }
    Pose(1.0f);
    playing = false;
}

void RevealAnimation::OnDeactivate()
{
    // Routines end with the object; leave it in its place rather than half way.
    if (playing) Pose(1.0f);
    playing = false;
}

} // namespace engine
