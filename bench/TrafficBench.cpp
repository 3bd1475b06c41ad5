// One fixed step of the computer traffic: 40 vehicles driving the check world's loop road and
// cross road with its two signalled junctions, their trigger sensors and kinematic bodies
// stepped by the physics world. Target: under 0.3 ms in Release.

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSpawner.h"

namespace {

void BM_TrafficFixedStep40(benchmark::State& state)
{
    engine::Time::Reset();
    engine::Random::Seed(7);
    (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
    auto loaded = engine::SceneManager::LoadNow("WorldCheck");
    if (!loaded) {
        state.SkipWithError("the WorldCheck scene did not load");
        return;
    }
    engine::Scene* scene = *loaded;
    // Only the traffic: no sky, rain or camera work in the figure.
    if (engine::GameObject* assets = scene->Find("Assets")) assets->SetActive(false);
    auto* spawner = scene->FindOfType<engine::TrafficSpawner>();
    if (!spawner) {
        state.SkipWithError("the WorldCheck scene has no traffic spawner");
        return;
    }

    const float step = engine::Time::FixedStep();
    auto fixedStep = [&] {
        engine::Time::SetInFixedStep(true);
        scene->FixedStep();
        engine::PhysicsWorld::Instance().Step(step);
        engine::Time::SetInFixedStep(false);
    };
    // A minute of traffic first, so that queues, junctions and sensors are busy.
    for (int frame = 0; frame < 3000; ++frame) {
        engine::Time::BeginFrame(step);
        fixedStep();
        scene->Frame();
        engine::RoutineScheduler::Main().Tick();
        scene->LateFrame();
        scene->FlushDestroys();
    }
    int vehicles = 0;
    for (const engine::TrafficCar* car : spawner->Vehicles())
        vehicles += car->isActiveAndEnabled() ? 1 : 0;
    if (vehicles != 40) {
        state.SkipWithError("the check world does not carry 40 vehicles");
        return;
    }
    for (auto _ : state) {
        engine::Time::BeginFrame(step);
        fixedStep();
    }
    state.counters["vehicles"] = vehicles;
    engine::SceneManager::UnloadAll();
    engine::Templates::Clear();
    engine::Physics::ResetLayerCollisions();
}
BENCHMARK(BM_TrafficFixedStep40)->Unit(benchmark::kMicrosecond);

} // namespace
