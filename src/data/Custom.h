#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <glm/glm.hpp>

namespace game {

/// The game's fixed catalogue: cities, truck and trailer names, and where each upgrade item
/// sits on each truck model.
class Custom {
public:
    Custom() = delete;

    /// The nine cities. Their names are used as text everywhere (saved CurrentCity, job origins
    /// and destinations, scene object names), so CityName and ParseCity are the only way across.
    enum class Cities { Toronto, Quebec, Vancouver, Calgary, Newfoundland, Ottawa, Yukon, Saskatoon, Charlottetown };
    static constexpr std::array<Cities, 9> kAllCities { Cities::Toronto, Cities::Quebec, Cities::Vancouver,
        Cities::Calgary, Cities::Newfoundland, Cities::Ottawa, Cities::Yukon, Cities::Saskatoon,
        Cities::Charlottetown };
    static std::string_view CityName(Cities city);
    /// The city of that exact (case-sensitive) name; nothing for any other text, "" included.
    static std::optional<Cities> ParseCity(std::string_view name);

    /// Truck names in the order the statistics page counts them; also the suffix of per-truck
    /// saved keys and of the template "Truck/<name>".
    static constexpr std::array<std::string_view, 7> kTruckNames { "Renault", "Daf", "Iveco", "Volvo", "Ford",
        "Mercedes", "Scania" };
    /// Trailer names, likewise; also the cargo name of a job and the template "Trailer/<name>".
    /// "Refrigerated " ends in a space, and names are compared exactly.
    static constexpr std::array<std::string_view, 12> kTrailerNames { "CurtainSide", "Container", "FoodTank",
        "CementTank", "Refrigerated ", "Woods", "FlatBed", "CarTransporter", "OpenTop", "Gooseneck", "Tipper",
        "Overweight" };
    static constexpr std::string_view kStartingTruck = "Renault";
    static constexpr std::string_view kStartingTrailer = "CurtainSide";

    /// Placement of one upgrade item model on one truck, under its slot's mount point.
    struct UpgradePos {
        std::string_view truck;
        int32_t item; ///< item number within the slot, from 1
        glm::vec3 pos; ///< local position
        glm::vec3 rot; ///< local rotation, Euler degrees applied about z, then x, then y
        glm::vec3 scale; ///< local scale
    };
    /// Mounted under "Chassis/Head/Upgrade/Top", templates "Truck/Upgrade/Top/<item>".
    static const std::array<UpgradePos, 14> TopItemsPos;
    /// Mounted under "Chassis/Upgrade/Middle", templates "Truck/Upgrade/Middle/<item>".
    static const std::array<UpgradePos, 16> MiddleItemsPos;
    /// Mounted under "Chassis/Upgrade/Bottom", templates "Truck/Upgrade/Bottom/<item>".
    static const std::array<UpgradePos, 21> BottomItemsPos;

    /// The first row of `table` for that truck and item, or null: the item then keeps the
    /// placement of its template.
    static const UpgradePos* FindUpgradePos(std::span<const UpgradePos> table, std::string_view truck, int32_t item);

    /// Logs `s` and, when the running scene has the diagnostic text (the Text of "UI" child
    /// "debug"), activates that object and shows `s` on it; off the normal play path.
    static void Debug(std::string_view s);
};

} // namespace game
