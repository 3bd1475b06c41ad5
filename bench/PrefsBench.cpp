/*
 * Times single reads and writes of saved preferences against stores opened on disk. The fixture
 * opens the stores in a folder of their own and gives the preferences known values before a run,
 * then closes and deletes them after it, so runs share no saved state.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/Prefs.h"
#include "platform/store/Stores.h"

namespace {

/// Saved state in a fresh temporary folder, as on a first start, removed afterwards.
class PrefsBench : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override
    {
        // `mkdtemp` writes the folder's real name over the X's, so `pattern` is the path from then
        // on.
        std::string pattern = (std::filesystem::temp_directory_path() / "longhaul-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()) || !engine::Stores::Open(pattern)) {
            state.SkipWithError("the stores cannot be opened in a temporary folder");
            return;
        }
        folder = pattern;
        game::Prefs::Money = 1000.0f;
        game::Prefs::CurrentTruck = "Volvo";
        // Set after the truck, since the key depends on it.
        game::Prefs::Fuel = 0.5f;
    }
    void TearDown(benchmark::State&) override
    {
        // Closed first, so the folder is not deleted under open stores.
        engine::Stores::Close();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
        folder.clear();
    }

private:
    std::filesystem::path folder;
};

BENCHMARK_DEFINE_F(PrefsBench, Read)(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(game::Prefs::Money.Get());
}
BENCHMARK_REGISTER_F(PrefsBench, Read)->Repetitions(9)->ReportAggregatesOnly(true);

// A per-truck value reads the current truck first and builds its key.
BENCHMARK_DEFINE_F(PrefsBench, ReadPerTruck)(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(game::Prefs::Fuel.Get());
}
BENCHMARK_REGISTER_F(PrefsBench, ReadPerTruck)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_DEFINE_F(PrefsBench, Assign)(benchmark::State& state)
{
    // Counting up makes consecutive writes differ.
    float money = 0.0f;
    for (auto _ : state)
        game::Prefs::Money = money++;
}
BENCHMARK_REGISTER_F(PrefsBench, Assign)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace
