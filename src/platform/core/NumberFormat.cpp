/*
 * Converts numbers to text and back with one locale's group and decimal separators. FormatN and
 * FormatGrouped reduce a value to its shortest decimal digits, round those digits as text, then
 * insert separators; FormatFloat lays out the shortest digits without rounding. ParseFloat goes
 * the other way, rewriting the user's text into plain form for std::from_chars. The separators
 * come from the named locale, with English as the fallback, and the current format is kept in the
 * current Context, starting from the environment until SetCurrent replaces it.
 */
#include "platform/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <locale>

#include <langinfo.h>
#include <locale.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "Infinity";

/// A finite number as decimal digits: |value| = 0.digits * 10^pointPos.
struct Decimal {
    std::string digits; ///< no leading zeros; "0" for zero
    int pointPos = 0;
    bool negative = false;
};

// Drops the point and reads the exponent, so "-1.2345e+03" becomes digits "12345", pointPos 4,
// negative: 0.12345 * 10^4. The sign comes from the text, which keeps it for -0 as well.
Decimal FromScientific(const char* begin, const char* end)
{
    // to_chars scientific form: [-]d[.ddd]e(+|-)dd
    Decimal decimal;
    const char* p = begin;
    if (p < end && *p == '-') {
        decimal.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') decimal.digits.push_back(*p);
    int exponent = 0;
    if (p < end) {
        ++p;
        // std::from_chars takes a leading '-' but not a '+', so the plus is stepped over here.
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    decimal.pointPos = exponent + 1;
    return decimal;
}

// The shortest decimal that reads back as `value`. Values that are exactly a float (money is a
// float) use the float's shortest text, so 999.995f counts as 999.995 rather than as the
// 999.9949951171875 it holds; this is the text people typed and expect to see rounded. From
// 2^24 on floats hold whole numbers only, and there the exact value is kept: the float text of
// 2^30 would be 1073741800.
Decimal ShortestDecimal(double value)
{
    constexpr double kFloatWholeNumbers = 16777216.0;
    // The longest shortest-form double in scientific notation has 24 characters, so to_chars
    // cannot run out of room and its error code needs no check.
    char buffer[64];
    std::to_chars_result result;
    bool fractionalFloat = std::abs(value) < kFloatWholeNumbers;
    // The magnitude test comes first so that the cast never meets a double beyond float range,
    // which would be undefined behaviour.
    if (fractionalFloat && static_cast<double>(static_cast<float>(value)) == value)
        result
            = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::scientific);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return FromScientific(buffer, result.ptr);
}

// round(|value| * 10^decimals) with halves away from zero, as decimal digits ("" for zero).
std::string ScaledRounded(const Decimal& decimal, int decimals)
{
    // How many leading digits survive: 999.995 has pointPos 3, so two decimals keep 5 of "999995".
    // At 0 the first digit alone decides (0.005 gives "1", one hundredth); below 0 the value is
    // under a tenth of the last place and rounds to nothing.
    long kept = static_cast<long>(decimal.pointPos) + decimals;
    if (kept < 0) return "";
    std::string digits = decimal.digits;
    if (digits.size() < static_cast<size_t>(kept)) digits.append(static_cast<size_t>(kept) - digits.size(), '0');
    bool roundUp = static_cast<size_t>(kept) < digits.size() && digits[static_cast<size_t>(kept)] >= '5';
    digits.resize(static_cast<size_t>(kept));
    if (roundUp) {
        size_t i = digits.size();
        // The carry turns trailing nines into zeros. If it runs off the front, the number gains a
        // digit: "99999" becomes "100000", which FormatN shows as 1,000.00.
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    // Only a value of zero has leading zeros here; stripping them yields the empty text that
    // callers test for.
    size_t firstNonZero = digits.find_first_not_of('0');
    return firstNonZero == std::string::npos ? std::string() : digits.substr(firstNonZero);
}

std::string Grouped(std::string_view digits, const std::string& separator)
{
    std::string text;
    text.reserve(digits.size() + digits.size() / 3 * separator.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three: in
        // "1234567" before the 2 and the 5. The i > 0 test keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text.push_back(digits[i]);
    }
    return text;
}

std::string NonFinite(double value)
{
    if (std::isnan(value)) return std::string(kNaN);
    return value < 0 ? "-" + std::string(kInfinity) : std::string(kInfinity);
}

bool IsCLocale(std::string_view name)
{
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds ASCII letters by hand, so the result does not depend on the process's C locale.
bool EqualsIgnoringCase(std::string_view text, std::string_view word)
{
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        char w = word[i];
        if (w >= 'A' && w <= 'Z') w = static_cast<char>(w - 'A' + 'a');
        if (c != w) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// The member initialiser reads the environment when the slot is constructed, so later changes to
// LC_ALL and the like have no effect on it.
struct CurrentFormat {
    NumberFormat format = NumberFormat::FromEnvironment();
};

NumberFormat& CurrentSlot() { return Context::Current().Get<CurrentFormat>().format; }

} // namespace

NumberFormat NumberFormat::English() { return NumberFormat { ",", "." }; }

NumberFormat NumberFormat::German() { return NumberFormat { ".", "," }; }

NumberFormat NumberFormat::FromLocale(std::string_view localeName)
{
    if (IsCLocale(localeName)) return English();
    std::string name(localeName);
    NumberFormat format;
    // The std::locale constructor throws for a name the system does not know.
    try {
        std::locale locale(name.c_str());
        const auto& punct = std::use_facet<std::numpunct<char>>(locale);
        format.decimalSeparator = std::string(1, punct.decimal_point());
        // An empty grouping means the locale does not group digits, whatever thousands_sep()
        // returns.
        format.groupSeparator = punct.grouping().empty() ? std::string() : std::string(1, punct.thousands_sep());
    } catch (const std::exception&) {
        Log::Info("numbers: locale {} is not installed; using English separators", name);
        return English();
    }
    // The facet holds one byte per separator; glibc has the full UTF-8 text (a narrow no-break
    // space is three bytes). A locale object of our own leaves the process's C locale alone.
    if (locale_t numeric = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(nullptr))) {
        // These strings belong to the locale object, so they are copied into the format before
        // freelocale. An empty answer leaves the facet's separator in place.
        const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
        const char* separator = nl_langinfo_l(THOUSANDS_SEP, numeric);
        if (radix && *radix) format.decimalSeparator = radix;
        if (separator && *separator) format.groupSeparator = separator;
        freelocale(numeric);
    }
    // With equal separators ParseFloat could not tell a group from a fraction.
    if (format.decimalSeparator.empty() || format.decimalSeparator == format.groupSeparator) {
        Log::Info("numbers: locale {} has unusable separators; using English ones", name);
        return English();
    }
    return format;
}

NumberFormat NumberFormat::FromEnvironment()
{
    for (const char* variable : { "LC_ALL", "LC_NUMERIC", "LANG" }) {
        const char* value = std::getenv(variable);
        // The first variable with a value decides, even if its locale is not installed; the later
        // ones are then not tried.
        if (value && *value) return FromLocale(value);
    }
    return English();
}

const NumberFormat& NumberFormat::Current() { return CurrentSlot(); }

void NumberFormat::SetCurrent(const NumberFormat& format) { CurrentSlot() = format; }

std::string NumberFormat::FormatN(double value) const
{
    if (!std::isfinite(value)) return NonFinite(value);
    Decimal decimal = ShortestDecimal(value);
    std::string scaled = ScaledRounded(decimal, 2);
    // Taken before padding, since "000" is no longer empty; it keeps -0.001 from printing as
    // "-0.00".
    bool zero = scaled.empty();
    // Pads to one whole digit plus two decimals: 0.05 scales to "5", becomes "005" and prints as
    // "0.05".
    if (scaled.size() < 3) scaled.insert(0, 3 - scaled.size(), '0');
    std::string_view digits(scaled);
    std::string text = decimal.negative && !zero ? "-" : "";
    text += Grouped(digits.substr(0, digits.size() - 2), groupSeparator);
    text += decimalSeparator;
    text += digits.substr(digits.size() - 2);
    return text;
}

std::string NumberFormat::FormatGrouped(double value) const
{
    if (!std::isfinite(value)) return NonFinite(value);
    Decimal decimal = ShortestDecimal(value);
    std::string scaled = ScaledRounded(decimal, 0);
    if (scaled.empty()) return "";
    return (decimal.negative ? "-" : "") + Grouped(scaled, groupSeparator);
}

std::string NumberFormat::FormatFloat(float value) const
{
    if (!std::isfinite(value)) return NonFinite(value);
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Decimal decimal = FromScientific(buffer, result.ptr);
    std::string text = decimal.negative ? "-" : "";
    if (value == 0) return text + "0";
    const std::string& digits = decimal.digits;
    int exponent = decimal.pointPos - 1;
    if (exponent >= 15 || exponent < -5) {
        text += digits[0];
        if (digits.size() > 1) text += decimalSeparator + digits.substr(1);
        std::string power = std::to_string(std::abs(exponent));
        if (power.size() < 2) power.insert(0, 1, '0');
        text += exponent < 0 ? "E-" : "E+";
        return text + power;
    }
    // The value is below 1, so zeros fill the gap after the point: 0.0015 has exponent -3 and gets
    // two zeros before "15".
    if (exponent < 0)
        return text + "0" + decimalSeparator + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    auto whole = static_cast<size_t>(exponent + 1);
    // Fewer digits than whole places means zeros fill up: 1500 has digits "15" and four places.
    if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
    return text + digits.substr(0, whole) + decimalSeparator + digits.substr(whole);
}

std::optional<float> NumberFormat::ParseFloat(std::string_view text) const
{
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;

    // Normalised copy for from_chars, which reads the same in every locale.
    std::string plain;
    size_t p = 0;
    if (text[p] == '-' || text[p] == '+') {
        if (text[p] == '-') plain.push_back('-');
        ++p;
    }
    // The sign is already in `plain`, so a non-empty `plain` means minus. NaN is compared with the
    // whole text, so a signed NaN is refused.
    std::string_view rest = text.substr(p);
    if (EqualsIgnoringCase(rest, kInfinity))
        return plain.empty() ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    if (EqualsIgnoringCase(text, kNaN)) return std::numeric_limits<float>::quiet_NaN();

    auto readDigits = [&] {
        size_t start = p;
        while (p < text.size() && IsDigit(text[p]))
            plain.push_back(text[p++]);
        return p - start;
    };
    // Every text starts with an empty token, so without the emptiness test a format that does not
    // group would take each number for a grouped one.
    auto at = [&](std::string_view token) { return !token.empty() && text.substr(p).starts_with(token); };

    size_t wholeDigits = readDigits();
    // Separators are skipped rather than copied, so "1,234.5" reaches from_chars as "1234.5".
    // Ungrouped digits of any length skip this block.
    if (at(groupSeparator)) {
        // Groups of exactly three after a separator: in German "12.5" is no number rather than 125.
        if (wholeDigits == 0 || wholeDigits > 3) return std::nullopt;
        while (at(groupSeparator)) {
            p += groupSeparator.size();
            size_t group = readDigits();
            if (group != 3) return std::nullopt;
            wholeDigits += group;
        }
    }
    size_t fractionDigits = 0;
    if (at(decimalSeparator)) {
        p += decimalSeparator.size();
        plain.push_back('.');
        fractionDigits = readDigits();
    }
    // One side of the separator may be empty, as in ".5" or "5.", but not both.
    if (wholeDigits + fractionDigits == 0) return std::nullopt;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        plain.push_back('e');
        ++p;
        if (p < text.size() && (text[p] == '-' || text[p] == '+')) plain.push_back(text[p++]);
        if (readDigits() == 0) return std::nullopt;
    }
    if (p != text.size()) return std::nullopt;

    float value = 0;
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // An out-of-range value sets the error; the end check demands that the whole text was used.
    if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

} // namespace engine
