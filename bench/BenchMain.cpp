#include <benchmark/benchmark.h>

#include "platform/core/Log.h"

int main(int argc, char** argv)
{
    // Benchmarks measure the work, not the terminal: keep routine log lines out of the figures.
    engine::Log::SetStderrLevel(engine::LogLevel::Warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
