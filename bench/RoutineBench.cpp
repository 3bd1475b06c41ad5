#include <benchmark/benchmark.h>

#include "platform/time/Routine.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::RoutineScheduler;
using engine::Time;
using engine::Wait;

constexpr float kFrame = 1.0f / 60.0f;

int64_t resumes = 0;

Routine WaitForever(float seconds)
{
    for (;;) {
        co_await Wait(seconds);
        ++resumes;
    }
}

Routine EveryFrame()
{
    for (;;)
        co_await NextFrame {};
}

// Routines that all wait far longer than the run: the cost of a tick where nothing is due.
void BM_TickWaitingRoutines(benchmark::State& state)
{
    Time::Reset();
    RoutineScheduler scheduler;
    const int owner = 0;
    for (int64_t i = 0; i < state.range(0); ++i)
        scheduler.Start(WaitForever(3600.0f), &owner);
    for (auto _ : state) {
        Time::BeginFrame(kFrame);
        scheduler.Tick();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Time::Reset();
}
BENCHMARK(BM_TickWaitingRoutines)->Arg(1000);

// Periodic routines, as the game runs them (every 0.5 s to 3 s), staggered over the frames:
// each tick resumes the few that are due.
void BM_TickPeriodicRoutines(benchmark::State& state)
{
    Time::Reset();
    RoutineScheduler scheduler;
    const int owner = 0;
    const float periods[] = { 0.07f, 0.5f, 1.0f, 3.0f };
    for (int64_t i = 0; i < state.range(0); ++i) {
        scheduler.Start(WaitForever(periods[i % 4]), &owner);
        if (i % 16 == 15) Time::BeginFrame(kFrame);
    }
    resumes = 0;
    for (auto _ : state) {
        Time::BeginFrame(kFrame);
        scheduler.Tick();
    }
    state.counters["resumed/tick"] = static_cast<double>(resumes) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Time::Reset();
}
BENCHMARK(BM_TickPeriodicRoutines)->Arg(1000);

// The worst case: every routine resumes every frame.
void BM_TickEveryFrameRoutines(benchmark::State& state)
{
    Time::Reset();
    RoutineScheduler scheduler;
    const int owner = 0;
    for (int64_t i = 0; i < state.range(0); ++i)
        scheduler.Start(EveryFrame(), &owner);
    for (auto _ : state) {
        Time::BeginFrame(kFrame);
        scheduler.Tick();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Time::Reset();
}
BENCHMARK(BM_TickEveryFrameRoutines)->Arg(1000);

// Starting and stopping, as objects are activated and deactivated.
void BM_StartAndStop(benchmark::State& state)
{
    Time::Reset();
    RoutineScheduler scheduler;
    const int owner = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            scheduler.Start(WaitForever(1.0f), &owner);
        scheduler.StopAll(&owner);
    }
    state.SetItemsProcessed(state.iterations() * 100);
    Time::Reset();
}
BENCHMARK(BM_StartAndStop);

} // namespace
