#include <benchmark/benchmark.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"

int main(int argc, char** argv)
{
    // One engine context for the whole run; a benchmark that needs a clean one makes its own.
    engine::Context context;
    context.MakeCurrent();
    // Benchmarks measure the work, not the terminal: keep routine log lines out of the figures.
    engine::Log::SetStderrLevel(engine::LogLevel::Warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
