#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/time/RoutineScheduler.h"

namespace engine {

namespace {
constexpr uint8_t kFixedStep = 1 << 0;
constexpr uint8_t kFrameStep = 1 << 1;
constexpr uint8_t kLateStep = 1 << 2;
constexpr uint8_t kInputStep = 1 << 3;
} // namespace

Component::~Component() { RoutineScheduler::Main().StopAll(this); }

Transform& Component::transform() const { return owner->transform(); }

void Component::SetEnabled(bool enabled)
{
    if (isEnabled == enabled) return;
    isEnabled = enabled;
    if (!owner || !owner->activeInHierarchy() || destroying) return;
    if (enabled)
        owner->GetScene()->ActivateComponent(*this);
    else
        owner->GetScene()->DeactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const { return isEnabled && owner && owner->activeInHierarchy(); }

void Component::Reflect(Reflector&) { }

RoutineId Component::StartRoutine(Routine routine)
{
    if (!owner || !owner->activeInHierarchy() || destroying) {
        Log::Warn("scene: a routine of {} on '{}' was not started: the object is inactive", type ? type->Name() : "?",
            owner ? owner->Path() : "?");
        return {};
    }
    return RoutineScheduler::Main().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineId id) { RoutineScheduler::Main().Stop(id); }

void Component::StopAllRoutines() { RoutineScheduler::Main().StopAll(this); }

// Components whose type knows they leave a step to this class never join its list (see
// ComponentType::OwnSteps); any other leaves it after its first call here, so only components
// with real per-step work cost anything per frame.
void Component::OnInput()
{
    stepsWanted &= ~kInputStep;
    owner->GetScene()->inputList.Remove(*this);
}

void Component::OnFixedStep()
{
    stepsWanted &= ~kFixedStep;
    owner->GetScene()->fixedList.Remove(*this);
}

void Component::OnFrame()
{
    stepsWanted &= ~kFrameStep;
    owner->GetScene()->frameList.Remove(*this);
}

void Component::OnLateFrame()
{
    stepsWanted &= ~kLateStep;
    owner->GetScene()->lateList.Remove(*this);
}

} // namespace engine
