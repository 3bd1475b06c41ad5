#include "data/RvTools.h"

#include <algorithm>
#include <limits>

namespace game {

std::string RvTools::MoneyStr(float val, bool showDecimal, const engine::NumberFormat& format)
{
    // Zero has a fixed text of its own, written with a comma whatever the device's format.
    if (val == 0.0f) return "€ 0,00";
    return "€ " + (showDecimal ? format.FormatN(val) : format.FormatGrouped(val));
}

std::string RvTools::NumberStr(float val, const engine::NumberFormat& format)
{
    if (val == 0.0f) return "0,00";
    return format.FormatGrouped(val);
}

int32_t RvTools::XpToLevelUp(int32_t lvl)
{
    int64_t xp = static_cast<int64_t>(lvl) * 200 + 800;
    return static_cast<int32_t>(
        std::clamp<int64_t>(xp, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace game
