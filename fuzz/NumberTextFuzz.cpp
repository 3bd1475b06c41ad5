// Numbers and colours read from text: what a player's locale writes, the saved route progress
// and the colour markup of interface texts.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzContext.h"
#include "FuzzFailure.h"
#include "FuzzLimits.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/NumberFormat.h"
#include "platform/ui/RichText.h"

namespace {

bool SameFloat(float a, float b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0; }

/// Whatever a format reads, it writes back as text that reads back as the same float.
void CheckRoundTrip(const engine::NumberFormat& format, std::string_view text)
{
    std::optional<float> read = format.ParseFloat(text);
    if (!read) return;
    std::string written = format.FormatFloat(*read);
    std::optional<float> again = format.ParseFloat(written);
    if (!again || !SameFloat(*read, *again))
        fuzzing::Fail("numbers: '" + std::string(text) + "' reads back as "
            + (again ? format.FormatFloat(*again) : std::string("nothing")) + " from its own text '" + written + "'");
    (void)format.FormatN(*read);
    (void)format.FormatGrouped(*read);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxTextBytes) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // French groups with a narrow no-break space: a separator of several bytes.
    static const engine::NumberFormat kFormats[]
        = { engine::NumberFormat::English(), engine::NumberFormat::German(), { "\u202f", "," } };
    for (const engine::NumberFormat& format : kFormats)
        CheckRoundTrip(format, text);

    (void)engine::RichText::ParseColor(text);
    nlohmann::json asJson = std::string(text);
    (void)engine::JsonUtil::ReadColor(asJson);
    return 0;
}
