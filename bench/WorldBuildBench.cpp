#include <memory>

#include <benchmark/benchmark.h>

#include "platform/core/Paths.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "world/build/WorldBuilder.h"
#include "world/map/WorldMap.h"

namespace {

/// The whole world of the game scene from the real map, headless: terrain, roads, tunnels,
/// trees, zones, cities and lanes, made and switched on.
void BM_WorldBuild(benchmark::State& state)
{
    (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
    const game::WorldMap* map = game::WorldMap::Main();
    if (!map) {
        state.SkipWithError("assets/world/map.json does not load");
        return;
    }
    game::WorldBuilder::Stats stats;
    for (auto _ : state) {
        auto scene = std::make_unique<engine::Scene>("WorldBench");
        stats = game::WorldBuilder::Build(*scene, *map);
        benchmark::DoNotOptimize(scene->ObjectCount());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["chunks"] = static_cast<double>(stats.chunks);
    state.counters["sectionMeshes"] = static_cast<double>(stats.sectionObjects);
    state.counters["trees"] = static_cast<double>(stats.trees);
}
BENCHMARK(BM_WorldBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
