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
    std::string groupSeparator = ","; ///< UTF-8; may be several bytes (narrow no-break space)
    std::string decimalSeparator = ".";

    static NumberFormat English(); ///< "1,234.50"
    static NumberFormat German(); ///< "1.234,50"
    /// Separators of the named locale ("de_DE.UTF-8"); English when it is not installed.
    static NumberFormat FromLocale(std::string_view localeName);
    /// The user's format from the environment: the first set of LC_ALL, LC_NUMERIC and LANG,
    /// read through FromLocale. None set, "C", "C.UTF-8" and "POSIX" give English.
    static NumberFormat FromEnvironment();
    /// The format used by default: the user's locale, unless a test or the game set another.
    static const NumberFormat& Current();
    /// Main thread only, like every reader of Current().
    static void SetCurrent(const NumberFormat& format);

    /// "{0:n}": group separators and exactly two decimals, halves away from zero: 1234 -> "1,234.00".
    /// Rounding works on the shortest decimal text of the value (of the float, when the value is
    /// exactly one below 2^24), so 0.125 -> "0.13" and 999.995 or 999.995f -> "1,000.00" as
    /// written, although their binary values lie a hair below. A value rounding to zero has no sign ("0.00"). NaN and
    /// infinities give "NaN", "Infinity" and "-Infinity" (here and in FormatGrouped and FormatFloat).
    std::string FormatN(double value) const;
    /// "{0:#,#}": group separators, no decimals, nearest whole number with halves away from
    /// zero; an amount that rounds to 0 gives "" (0.3 -> "", 1234.5 -> "1,235", -250 -> "-250").
    /// Rounds the same shortest text as FormatN.
    std::string FormatGrouped(double value) const;
    /// A float's default text form: the shortest text that reads back as the same float, with
    /// this format's decimal separator and no group separators (12.5f -> "12.5" or "12,5").
    /// Magnitudes from 1e15 and below 1e-5 take an exponent: "1E+15", "1,5E-06". -0 gives "-0".
    std::string FormatFloat(float value) const;
    /// Reads a float written in this format (decimal separator, optional group separators,
    /// optional exponent). Returns nothing for text that is not a number.
    /// Spaces around the number and a leading sign are allowed; "." is the decimal separator only
    /// when it is this format's. Group separators go between groups of exactly three digits of
    /// the whole part, so German "12.5" is refused rather than read as 125. "NaN" and
    /// "[-]Infinity" (any case) read back as FormatFloat wrote them; callers that need a finite
    /// number check for it. Numbers too large or too small for a float (1e39, 1e-50) are refused.
    std::optional<float> ParseFloat(std::string_view text) const;

    bool operator==(const NumberFormat&) const = default;
};

} // namespace engine
