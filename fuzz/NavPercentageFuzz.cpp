// The route progress the game saves as text: "Name:True:12.5|..." per route segment.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzContext.h"
#include "FuzzFailure.h"
#include "FuzzLimits.h"
#include "data/NavPercentage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxTextBytes) return 0;
    std::string_view packed(reinterpret_cast<const char*>(data), size);
    for (const engine::NumberFormat& format : { engine::NumberFormat::English(), engine::NumberFormat::German() }) {
        std::vector<game::NavPercentage> segments = game::NavPercentage::Unpack(packed, format);
        // What was read is saved again at the next save: it must read back the same.
        std::string saved = game::NavPercentage::Pack(segments, format);
        if (game::NavPercentage::Unpack(saved, format) != segments)
            fuzzing::Fail(
                "route progress: '" + std::string(packed) + "' saved as '" + saved + "' reads back otherwise");
    }
    return 0;
}
