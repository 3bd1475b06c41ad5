#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/ComputedPref.h"
#include "data/OnOffPref.h"
#include "data/PrefValue.h"

namespace game {

/// The player's saved state. Each member reads the obscured store when read and writes it at
/// once when assigned (`Prefs::Money = Prefs::Money + 200;`); nothing is held here. Values marked
/// per truck belong to the truck named by CurrentTruck at the moment of each access.
class Prefs {
public:
    Prefs() = delete;

    static PrefValue<std::string> Player; ///< display name, "Guest" until entered
    static PrefValue<bool> IsTrailerContacted; ///< a trailer is coupled to the truck
    static PrefValue<glm::vec3> LastPosition; ///< truck position at the last save; (0, 0, 0) = none saved
    static PrefValue<glm::quat> LastRotation; ///< truck rotation at the last save
    static PrefValue<glm::quat> LastTrailerRotation;
    static PrefValue<int32_t> Level; ///< driver level, from 1
    static PrefValue<int32_t> Xp; ///< experience towards the next level
    static PrefValue<float> Money; ///< balance; may go negative
    static PrefValue<bool> FirstRun; ///< the game scene has never been started
    static PrefValue<std::string> CurrentTruck; ///< name of the driven truck; selects every per-truck value
    /// In-game date and time as ticks of 100 ns since 1 January of year 1; 0 = not yet set.
    static PrefValue<int64_t> Time;
    static PrefValue<std::string> CurrentCity; ///< city zone the truck is in, "" outside every city
    static PrefValue<std::string> NavPercentage; ///< packed route progress (NavPercentage::Pack)
    static PrefValue<int32_t> CompetedJobs; ///< jobs delivered
    static PrefValue<int32_t> DistanceDriven; ///< kilometres of delivered jobs
    static PrefValue<float> MoneyEarnt; ///< money earned by deliveries
    static PrefValue<float> MoneySpent; ///< money spent on purchases and services
    static PrefValue<std::string> Quality; ///< "Low", "Medium" or "High"
    static PrefValue<std::string> Shadows; ///< "On" or "Off"
    static PrefValue<std::string> Grass; ///< "On" or "Off"
    static OnOffPref ColorGrading;
    static OnOffPref Bloom;
    static PrefValue<float> Audio; ///< sound volume, 1 = full
    static PrefValue<float> Sensitivity; ///< steering sensitivity slider value
    static PrefValue<float> Resolution; ///< divisor of the native screen size, 1 = native
    static PrefValue<int32_t> Controller; ///< steering control mode, 0 to 2
    static PrefValue<std::string> Gear; ///< "Auto" or "Manual"
    static PrefValue<int32_t> Camera; ///< driving camera mode, 0 to 2
    static PrefValue<float> TruckDamage; ///< per truck: condition, 1 = intact, 0 = wrecked
    static PrefValue<float> TrailerDamage; ///< cargo condition of the running job, 1 = intact
    static PrefValue<float> Fuel; ///< per truck: fraction of a full tank
    static PrefValue<std::string> TruckTopColor; ///< per truck: cab colour name
    static PrefValue<std::string> TruckBottomColor; ///< per truck: body colour name
    static PrefValue<int32_t> TruckMiddleItem; ///< per truck: fitted middle item, 0 = none
    static PrefValue<int32_t> TruckBottomItem; ///< per truck: fitted bottom item, 0 = none
    static PrefValue<int32_t> TruckTopItem; ///< per truck: fitted top item, 0 = none
    /// Experience that completes the current level: Level × 200 + 800.
    static ComputedPref<int32_t> XpToLevelUp;

    /// The running job. JobID 0 means none runs; the other values then hold the last job's.
    class Job {
    public:
        Job() = delete;

        static PrefValue<std::string> Name; ///< cargo (trailer) name
        static PrefValue<int32_t> JobID; ///< 0 = no job running
        static PrefValue<std::string> From; ///< city where the job starts
        static PrefValue<std::string> To; ///< destination city
        static PrefValue<float> Reward; ///< promised payment
        static PrefValue<int32_t> Km; ///< route length in kilometres
        static PrefValue<int64_t> Time; ///< in-game ticks when the job was taken (as Prefs::Time)
    };

    /// Ownership of trucks and trailers (one family for both). Flags are only ever set.
    static void SetTruckBought(std::string_view name);
    static bool GetTruckBought(std::string_view name);
    /// Upgrade items bought for a truck, by item number from 1.
    static void SetBoughtMiddleItem(std::string_view truck, int32_t item);
    static bool GetBoughtMiddleItem(std::string_view truck, int32_t item);
    static void SetBoughtBottomItem(std::string_view truck, int32_t item);
    static bool GetBoughtBottomItem(std::string_view truck, int32_t item);
    static void SetBoughtTopItem(std::string_view truck, int32_t item);
    static bool GetBoughtTopItem(std::string_view truck, int32_t item);
};

} // namespace game
