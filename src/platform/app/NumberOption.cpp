/*
 * Builds the CLI11 validators for numeric options. Each works on the option's raw text and returns
 * an empty string to accept it or a message that quotes it. The parsing helpers demand that the
 * whole text is used up, and a separate look at its shape picks the message that fits.
 */
#include "platform/app/NumberOption.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace {

// False for trailing characters ("12x") and for values that overflow long long.
bool ParsesWhole(const std::string& text, long long& value)
{
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Judges the shape only, an optional sign and then digits, so a number too long for any integer
// type still counts as whole.
bool LooksWhole(const std::string& text)
{
    size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (start == text.size()) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool ParsesNumber(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan"; a NaN would pass both range comparisons in Between,
    // so it is refused here.
    return error == std::errc() && stop == end && std::isfinite(value);
}

// 0.00001 rather than 1e-05: bounds are read by people.
std::string Plain(double value)
{
    // Six decimals, then the trailing zeros go: 0.000010 becomes 0.00001, and 1.000000 becomes
    // "1." and then 1.
    std::string text = fmt::format("{:.6f}", value);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

} // namespace

CLI::Validator NumberOption::Between(double min, double max)
{
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            double value = 0.0;
            if (!ParsesNumber(text, value)) return fmt::format("'{}' is not a number", text);
            if (value < min || value > max)
                return fmt::format("'{}' is not from {} to {}", text, Plain(min), Plain(max));
            return {};
        },
        Plain(min) + " to " + Plain(max));
}

CLI::Validator NumberOption::WholeBetween(long long min, long long max)
{
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            long long value = 0;
            double number = 0.0;
            // "2.5" is told it is not whole, "abc" that it is not a number.
            if (!LooksWhole(text)) {
                if (ParsesNumber(text, number)) return fmt::format("'{}' is not a whole number", text);
                return fmt::format("'{}' is not a number", text);
            }
            if (!ParsesWhole(text, value) || value < min || value > max)
                return fmt::format("'{}' is not a whole number from {} to {}", text, min, max);
            return {};
        },
        fmt::format("{} to {}", min, max));
}

CLI::Validator NumberOption::Unsigned()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error == std::errc() && stop == end && !text.empty()) return {};
            double number = 0.0;
            // "-3" is a number and gets the range message. So does a string of 400 digits, which
            // overflows a double but still looks whole.
            if (!ParsesNumber(text, number) && !LooksWhole(text)) return fmt::format("'{}' is not a number", text);
            return fmt::format("'{}' is not a whole number from 0 to {}", text, UINT64_MAX);
        },
        "0 or more");
}

} // namespace engine
