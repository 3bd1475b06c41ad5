#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The user's number conventions: group and decimal separators, as the device's locale gives
/// them. Read once from the environment (LC_ALL, LC_NUMERIC, LANG) through std::locale facets,
/// without touching the process-wide C locale, so parsing elsewhere stays "C".
class NumberFormat {
public:
    std::string groupSeparator = ",";  ///< UTF-8; may be several bytes (narrow no-break space)
    std::string decimalSeparator = ".";

    static NumberFormat English(); ///< "1,234.50"
    static NumberFormat German();  ///< "1.234,50"
    /// Separators of the named locale ("de_DE.UTF-8"); English when it is not installed.
    static NumberFormat FromLocale(std::string_view localeName);
    /// The format used by default: the user's locale, unless a test or the game set another.
    static const NumberFormat& Current();
    static void SetCurrent(const NumberFormat& format);

    /// "{0:n}": group separators and exactly two decimals, halves away from zero: 1234 -> "1,234.00".
    std::string FormatN(double value) const;
    /// "{0:#,#}": group separators, no decimals, nearest whole number with halves away from
    /// zero; an amount that rounds to 0 gives "" (0.3 -> "", 1234.5 -> "1,235", -250 -> "-250").
    std::string FormatGrouped(double value) const;
    /// A float's default text form: the shortest text that reads back as the same float, with
    /// this format's decimal separator and no group separators (12.5f -> "12.5" or "12,5").
    std::string FormatFloat(float value) const;
    /// Reads a float written in this format (decimal separator, optional group separators,
    /// optional exponent). Returns nothing for text that is not a number.
    std::optional<float> ParseFloat(std::string_view text) const;
};

} // namespace engine
