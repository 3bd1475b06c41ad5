// A scene document loaded as the game loads a scene: read from scenes/<name>.json, built, made
// live, run for a frame and unloaded.
#include <cstdint>

#include "FuzzAssets.h"
#include "FuzzContext.h"
#include "FuzzLimits.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"

namespace {

/// One frame in the application's order, with one fixed step.
void RunFrame()
{
    engine::Time::BeginFrame(1.0f / 60.0f);
    engine::SceneManager::Update();
    engine::Time::SetInFixedStep(true);
    for (engine::Scene* scene : engine::SceneManager::LiveScenes())
        scene->FixedStep();
    engine::PhysicsWorld::Instance().Step(engine::Time::FixedStep());
    engine::Time::SetInFixedStep(false);
    for (engine::Scene* scene : engine::SceneManager::LiveScenes())
        scene->Frame();
    engine::RoutineScheduler::Main().Tick();
    for (engine::Scene* scene : engine::SceneManager::LiveScenes())
        scene->LateFrame();
    for (engine::Scene* scene : engine::SceneManager::LiveScenes())
        scene->FlushDestroys();
    engine::Templates::Storage().FlushDestroys();
    engine::SceneManager::EndOfFrame();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    fuzzing::FuzzAssets::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxDocumentBytes) return 0;
    fuzzing::FuzzContext run;
    fuzzing::FuzzAssets::Get().Write("scenes/Fuzz.json", data, size);
    if (engine::SceneManager::LoadNow("Fuzz")) RunFrame();
    return 0;
}
