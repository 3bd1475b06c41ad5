#pragma once

#include "platform/traffic/DriverSettings.h"

namespace engine {

/// The car-following model of the computer drivers: the Intelligent Driver Model, which takes
/// the lesser of a free-road acceleration and a braking that keeps a safe, speed-dependent gap
/// to whatever is ahead (a vehicle, a stop line, the player's truck). Speeds in m/s, gaps in
/// metres bumper to bumper, results in m/s², never below -maxBraking; on a free road above the
/// desired speed it brakes at no more than comfortableBraking.
class CarFollowing {
public:
    /// Acceleration on a free road towards `desiredSpeed`.
    static float FreeAcceleration(float speed, float desiredSpeed, const DriverSettings& driver);
    /// Acceleration behind an obstacle `gap` metres ahead that is closing at `approachRate` m/s
    /// (own speed minus the obstacle's; 0 behind a vehicle at the same speed).
    static float Acceleration(
        float speed, float desiredSpeed, float gap, float approachRate, const DriverSettings& driver);
    /// The gap the driver wants at `speed` while closing at `approachRate`.
    static float DesiredGap(float speed, float approachRate, const DriverSettings& driver);
    /// Metres needed to stop from `speed` at a steady `braking` m/s².
    static float StoppingDistance(float speed, float braking);
};

} // namespace engine
