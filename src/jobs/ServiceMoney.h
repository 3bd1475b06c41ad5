#pragma once

#include <string>

#include "data/RvTools.h"

namespace game {

/// A service's price as the dialogs show it: RvTools::MoneyStr with the currency sign held to the
/// amount (a no-break space), so a wrapped line never leaves the sign alone at its end.
inline std::string ServiceMoney(float amount)
{
    std::string text = RvTools::MoneyStr(amount);
    if (size_t space = text.find(' '); space != std::string::npos) text.replace(space, 1, "\u00A0");
    return text;
}

} // namespace game
