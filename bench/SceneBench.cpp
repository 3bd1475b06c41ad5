// The engine's cost of one frame of a full scene: 10,000 objects, 2,000 components with a
// per-frame step and 1,000 routines waiting. Target: well under 0.5 ms in Release.

#include <benchmark/benchmark.h>

#include "platform/scene/Scene.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"
#include "platform/time/Wait.h"

namespace {

// The body is a single addition, so what these steps measure is mostly the cost of calling them.
struct Stepper : engine::Component {
    float accumulated = 0.0f;
    void OnFrame() override { accumulated += engine::Time::Delta(); }
};

struct Waiter : engine::Component {
    int woken = 0;
    void OnStart() override { StartRoutine(Loop()); }
    engine::Routine Loop()
    {
        for (;;) {
            // The object's index spreads the periods from 1.0 s to 5.95 s, so the routines do not
            // all come due in the same frame; index 37 waits 2.85 s.
            co_await engine::Wait(1.0f + static_cast<float>(Id().index % 100) * 0.05f);
            ++woken;
        }
    }
};

void BM_FrameOfFullScene(benchmark::State& state)
{
    engine::Time::Reset();
    auto scene = std::make_unique<engine::Scene>("Bench");
    // A world-like tree: 100 sections of 100 objects, some nested.
    std::vector<engine::GameObject*> objects;
    for (int section = 0; section < 100; ++section) {
        engine::GameObject* root = scene->CreateObject("Section" + std::to_string(section));
        objects.push_back(root);
        engine::GameObject* parent = root;
        // Every tenth object becomes the parent of the next ten: Object11 to Object20 hang under
        // Object10, and Object91 to Object99 sit ten levels below the section.
        for (int i = 1; i < 100; ++i) {
            engine::GameObject* object = scene->CreateObject("Object" + std::to_string(i), parent);
            objects.push_back(object);
            if (i % 10 == 0) parent = object;
        }
    }
    // Steppers take indices 0, 5, up to 9995 and waiters 1, 11, up to 9991, so no object carries
    // both.
    for (int i = 0; i < 2000; ++i)
        objects[static_cast<size_t>(i * 5)]->Add<Stepper>();
    for (int i = 0; i < 1000; ++i)
        objects[static_cast<size_t>(i * 10 + 1)]->Add<Waiter>();

    // The clock advances first, so that the steps and waits that follow see the new frame's time.
    auto frame = [&] {
        engine::Time::BeginFrame(1.0f / 60.0f);
        scene->FixedStep();
        scene->Frame();
        engine::RoutineScheduler::Main().Tick();
        scene->LateFrame();
        scene->FlushDestroys();
    };
    frame(); // starts and the first-call pruning of unused steps
    for (auto _ : state)
        frame();
    // The counts are read while the scene still exists; the reset below destroys it.
    state.counters["objects"] = static_cast<double>(scene->ObjectCount());
    state.counters["frameSteps"] = static_cast<double>(scene->FrameStepCount());
    state.counters["routines"] = static_cast<double>(engine::RoutineScheduler::Main().Count());
    scene.reset();
}
BENCHMARK(BM_FrameOfFullScene)->Unit(benchmark::kMicrosecond);

} // namespace
