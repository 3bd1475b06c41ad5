// The vehicle package's settings (config/vehicle.json).
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzContext.h"
#include "FuzzFailure.h"
#include "FuzzLimits.h"
#include "platform/core/JsonUtil.h"
#include "platform/vehicle/VehicleSettings.h"

// Feeds raw bytes through the JSON parser into the vehicle settings and fails when settings that
// were accepted hold a fixed time step outside 0 (excluded) to 0.2 seconds. Oversized input, text
// that does not parse and settings that Read refuses end the run without a failure.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxTextBytes) return 0;
    auto document
        = engine::JsonUtil::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "vehicle.json");
    if (!document) return 0;
    engine::VehicleSettings settings;
    // Only accepted settings are held to the range. The test negates the whole condition, so a NaN
    // step fails it too.
    if (!settings.Read(*document)) return 0;
    // The physics runs at this step: it must be a usable one.
    if (!(settings.fixedTimeStep > 0.0f && settings.fixedTimeStep <= 0.2f))
        fuzzing::Fail("vehicle settings: fixedTimeStep " + std::to_string(settings.fixedTimeStep) + " was accepted");
    return 0;
}
