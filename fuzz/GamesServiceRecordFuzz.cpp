// The games service's record in the data folder (games-service.json): read at start, and a
// record read back is written again as it was.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzAssets.h"
#include "FuzzContext.h"
#include "FuzzFailure.h"
#include "FuzzLimits.h"
#include <nlohmann/json.hpp>

#include "platform/social/GamesServiceRecord.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    fuzzing::FuzzAssets::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxTextBytes) return 0;
    fuzzing::FuzzContext run;
    // A data folder of the fuzzer's own, never the player's.
    std::filesystem::path folder
        = fuzzing::FuzzAssets::Get()
              .Write(std::string("games-data/") + engine::GamesServiceRecord::kFile, data, size)
              .parent_path();
    engine::GamesServiceRecord record = engine::GamesServiceRecord::Load(folder);
    if (record.Save(folder)) {
        engine::GamesServiceRecord again = engine::GamesServiceRecord::Load(folder);
        if (again.Write() != record.Write()) fuzzing::Fail("games-service record changed on a round trip");
    }
    std::error_code ignored;
    std::filesystem::remove(folder / engine::GamesServiceRecord::kFile, ignored);
    std::filesystem::remove(folder / (std::string(engine::GamesServiceRecord::kFile) + ".damaged"), ignored);
    return 0;
}
