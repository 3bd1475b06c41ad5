/*
 * Turns route progress into one line of text and back, with '|' closing each segment and ':'
 * parting its three fields. Names are written without escaping, so both characters are reserved.
 * Packing and unpacking must use the same number format, or lengths may not read back.
 */
#include "data/NavPercentage.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>

namespace game {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator form also compares lengths, so "tru" does not equal "true".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char can hold.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

/// Piece `index` of `text` split at `separator`, or "" when there are fewer pieces.
std::string_view Field(std::string_view text, char separator, size_t index)
{
    // Each round drops one piece and its separator: for index 2, "A:True:5" shrinks to "True:5",
    // then "5".
    for (size_t i = 0; i < index; ++i) {
        size_t at = text.find(separator);
        if (at == std::string_view::npos) return {};
        text.remove_prefix(at + 1);
    }
    // Without a further separator, find gives npos and substr takes the whole rest.
    return text.substr(0, text.find(separator));
}

} // namespace

std::string NavPercentage::Pack(std::span<const NavPercentage> segments, const engine::NumberFormat& format)
{
    std::string packed;
    for (const NavPercentage& segment : segments) {
        assert(segment.Name.find_first_of(":|") == std::string::npos
            && "NavPercentage names must not contain ':' or '|': rename the route segment");
        packed += segment.Name;
        packed += segment.Completed ? ":True:" : ":False:";
        packed += format.FormatFloat(segment.Lenght);
        packed += '|';
    }
    return packed;
}

std::vector<NavPercentage> NavPercentage::Unpack(std::string_view packed, const engine::NumberFormat& format)
{
    // Only the closing '|' is dropped: a value cut short keeps its last digit.
    if (!packed.empty() && packed.back() == '|') packed.remove_suffix(1);
    std::vector<NavPercentage> segments;
    if (packed.empty()) return segments;
    for (;;) {
        size_t end = packed.find('|');
        // For the last piece end is npos, so this takes all that remains.
        std::string_view piece = packed.substr(0, end);
        if (!piece.empty()) {
            NavPercentage segment;
            segment.Name = std::string(Field(piece, ':', 0));
            segment.Completed = EqualsIgnoringCase(Field(piece, ':', 1), "true");
            // A route cannot measure NaN or infinity, so those read as unparsable too.
            std::optional<float> length = format.ParseFloat(Field(piece, ':', 2));
            segment.Lenght = length && std::isfinite(*length) ? *length : 0.0f;
            segments.push_back(std::move(segment));
        }
        if (end == std::string_view::npos) break;
        // Skips the '|' too, so the next piece starts at its name.
        packed.remove_prefix(end + 1);
    }
    return segments;
}

} // namespace game
