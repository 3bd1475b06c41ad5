#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/NumberFormat.h"

namespace game {

/// Progress on one route segment of the running job, saved as text in Prefs::NavPercentage.
struct NavPercentage {
    std::string Name; ///< segment name; must not contain ':' or '|'
    bool Completed = false;
    float Lenght = 0.0f; ///< segment length, as the route measures it

    /// One "Name:True:12.5|" entry per segment in order, lengths in `format`; "" for none.
    static std::string Pack(
        std::span<const NavPercentage> segments, const engine::NumberFormat& format = engine::NumberFormat::Current());
    /// Reads what Pack wrote. A flag other than "true" in any case reads as false, a length that
    /// is not a number in `format` as 0, and missing fields likewise; empty pieces are skipped.
    static std::vector<NavPercentage> Unpack(
        std::string_view packed, const engine::NumberFormat& format = engine::NumberFormat::Current());

    bool operator==(const NavPercentage&) const = default;
};

} // namespace game
