// The games service's settings and table (config/games-service.json), read from a file as the
// service reads it at start.
#include <cstdint>

#include "FuzzAssets.h"
#include "FuzzContext.h"
#include "FuzzLimits.h"
#include "platform/social/GamesServiceConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    // Makes the folder and its template links here, so the first input does not bear that work.
    fuzzing::FuzzAssets::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxTextBytes) return 0;
    fuzzing::FuzzContext run;
    // The same path is truncated and rewritten for each input, so nothing of a longer earlier one
    // remains.
    engine::GamesServiceConfig config = engine::GamesServiceConfig::LoadOrDefaults(
        fuzzing::FuzzAssets::Get().Write(engine::GamesServiceConfig::kConfigFile, data, size));
    // The ids come from the parsed config itself, so the lookups run on whatever strings the input
    // produced; the results are dropped.
    for (const engine::GamesServiceEntry& entry : config.achievements) {
        (void)config.FindAchievement(entry.serviceId);
        (void)config.ReportIdOf(entry.plainId);
    }
    for (const engine::GamesServiceEntry& entry : config.leaderboards)
        (void)config.FindLeaderboard(entry.plainId);
    return 0;
}
