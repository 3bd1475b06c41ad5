#pragma once

#include <optional>
#include <string>

#include <tl/expected.hpp>

namespace engine {

class Gearbox;
class Reflector;

/// When the automatic gearbox changes gear. Thresholds move with the throttle: a light foot
/// changes up early, a full one holds the gear to near the governor.
struct AutoShiftSettings {
    float upRpmLight = 1300.0f; ///< change up at this engine rpm with no throttle
    float upRpmFull = 1850.0f; ///< ... and at this one with full throttle
    float downRpmLight = 850.0f; ///< change down at this rpm with no throttle
    float downRpmFull = 1150.0f; ///< ... and at this one with full throttle
    /// rpm the gear on the far side of a change must keep from the opposite threshold, so the
    /// change cannot be undone at once.
    float margin = 100.0f;
    float minTimeInGear = 1.0f; ///< s after a change before the next one (except when stalling)
    /// s the driven wheels must be back on the road before a change: a wheel that left it spins
    /// freely and takes a moment to come back to the road's speed.
    float landingSettle = 0.5f;

    void Reflect(Reflector& r);
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// The automatic gear choice with hysteresis, so that steady driving never hunts between two
/// gears. Forward gears only: the driver chooses the direction. Changes up go one gear at a time;
/// when the truck slows below idle it may drop straight to the gear that suits the speed.
/// The gear is held while a driven wheel is off the ground: its speed then says nothing about
/// the truck's.
class AutoShift {
public:
    explicit AutoShift(AutoShiftSettings settings = {});

    const AutoShiftSettings& Settings() const { return settings; }

    float UpRpm(float throttle) const;
    float DownRpm(float throttle) const;

    /// The forward gear index to change to now, or none (always none while Holding).
    /// `outputRpm` is the gearbox output shaft (from the driven wheels through the final drive;
    /// negative when rolling backwards), `throttle` 0..1, `idleRpm` the engine's idle.
    std::optional<int> Decide(const Gearbox& gearbox, float outputRpm, float throttle, float idleRpm) const;

    /// Counts time in the current gear; call every step with the step's length.
    void Advance(float dt) { timeInGear += dt; }
    /// A gear change happened (by this choice or by hand): the time in gear starts again.
    void Restart() { timeInGear = 0.0f; }
    float TimeInGear() const { return timeInGear; }

    /// Whether every driven wheel stands on the road in the coming step of `dt` s. Call every
    /// step, shifting or not.
    void NoteGround(bool drivenOnGround, float dt) { sinceLanding = drivenOnGround ? sinceLanding + dt : 0.0f; }
    /// A driven wheel is off the ground, or has been back on it for less than landingSettle.
    bool Holding() const { return sinceLanding < settings.landingSettle; }

private:
    AutoShiftSettings settings;
    float timeInGear = 0.0f;
    float sinceLanding = 1e9f; ///< s the driven wheels have all been on the ground
};

} // namespace engine
