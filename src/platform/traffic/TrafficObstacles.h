#pragma once

#include "platform/traffic/DriverSettings.h"

namespace engine {

/// What lies ahead of a vehicle in one step: the most cautious acceleration among the
/// obstacles, the farthest it may move however the model rounds, and the vehicle ahead.
class TrafficObstacles {
public:
    static constexpr float kStopLineGap = 1.0f; ///< metres from a waiting front bumper to the line
    static constexpr float kVehicleMargin = 0.5f; ///< metres never closed to a vehicle, whatever the model says

    const DriverSettings& driver;
    float speed;
    float desired;
    float acceleration;
    float limit;
    float nearest;
    float leaderGap;
    float leaderRear; ///< coordinate of the tail of the vehicle ahead
    float leaderSpeed = 0.0f;
    float nearestSpeed = 0.0f; ///< m/s of whatever is `nearest`
    bool playerAhead = false;

    TrafficObstacles(const DriverSettings& driver, float speed, float desired, float acceleration);

    void Add(float gap, float obstacleSpeed, float hardGap);
    void AddVehicle(float gap, float obstacleSpeed, float rearCoordinate);
    /// A line the front must not pass: the model stops kStopLineGap short of it.
    void AddLine(float gap);
};

} // namespace engine
