#pragma once

#include <cstdint>
#include <string>

#include "platform/core/NumberFormat.h"

namespace game {

/// Texts of money and counts, and the experience each level needs.
class RvTools {
public:
    RvTools() = delete;

    /// "€ " and the amount with group separators, whole (nearest) or with two decimals when
    /// `showDecimal`. Exactly 0 gives "€ 0,00" in every format; an amount that rounds to 0
    /// gives "€ " alone; a negative one "€ -250".
    static std::string MoneyStr(
        float val, bool showDecimal = false, const engine::NumberFormat& format = engine::NumberFormat::Current());
    /// A count with group separators and no decimals. Exactly 0 gives "0,00"; an amount that
    /// rounds to 0 gives "".
    static std::string NumberStr(float val, const engine::NumberFormat& format = engine::NumberFormat::Current());
    /// Experience that completes level `lvl`: lvl × 200 + 800 (1000 for level 1), limited to the
    /// int32_t range.
    static int32_t XpToLevelUp(int32_t lvl);
};

} // namespace game
