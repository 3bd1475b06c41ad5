#pragma once

#include <cstdint>

namespace game {

/// What a delivered job pays: its reward, the parking bonus and the cargo-damage penalty, in
/// money and in experience.
class JobPayout {
public:
    /// Money, and experience, for reversing the trailer into the park spot.
    static constexpr float kParkingBonus = 100.0f;

    float reward = 0.0f; ///< R: the money the job board promised
    float parkingBonus = 0.0f; ///< P: kParkingBonus when parked by driving, else 0
    float damage = 0.0f; ///< D: from 0 (intact cargo) down to -R / 5 (cargo condition 0)

    /// The pay-out of a job with reward `reward` whose cargo arrives in `cargoCondition`
    /// (1 intact, 0 wrecked; above 1 counts as 1, below 0 as 0). A reward or condition that is
    /// no finite number is logged and counts as 0 or as intact, so the balance stays a number.
    static JobPayout For(float reward, float cargoCondition, bool isAutoPark);

    float Money() const { return parkingBonus + reward + damage; } ///< P + R + D
    float RewardXp() const { return reward / 6.0f; } ///< R / 6
    float ParkingXp() const { return parkingBonus; } ///< P
    float DamageXp() const { return damage / 3.0f; } ///< D / 3
    /// P + R / 6 + D / 3, never below 0 for a reward of 0 or more.
    float Xp() const { return parkingBonus + reward / 6.0f + damage / 3.0f; }
    /// Xp cut towards zero (limited to the int32_t range): the experience the level counts.
    int32_t WholeXp() const;
};

} // namespace game
