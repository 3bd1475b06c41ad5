/*
 * Folds the obstacles ahead of a vehicle into running minimums, starting from infinity where
 * nothing is ahead and from the caller's own acceleration, which obstacles can only lower.
 */
#include "platform/traffic/TrafficObstacles.h"

#include <algorithm>
#include <limits>

#include "platform/traffic/CarFollowing.h"

namespace engine {

TrafficObstacles::TrafficObstacles(const DriverSettings& driver, float speed, float desired, float acceleration)
    : driver(driver)
    , speed(speed)
    , desired(desired)
    , acceleration(acceleration)
    , limit(std::numeric_limits<float>::infinity())
    , nearest(std::numeric_limits<float>::infinity())
    , leaderGap(std::numeric_limits<float>::infinity())
    , leaderRear(std::numeric_limits<float>::infinity())
{
}

void TrafficObstacles::Add(float gap, float obstacleSpeed, float hardGap)
{
    acceleration
        = std::min(acceleration, CarFollowing::Acceleration(speed, desired, gap, speed - obstacleSpeed, driver));
    // A hard gap already used up gives a limit of 0, never a move backwards.
    limit = std::min(limit, std::max(0.0f, hardGap));
    if (gap < nearest) {
        nearest = gap;
        nearestSpeed = obstacleSpeed;
    }
}

void TrafficObstacles::AddVehicle(float gap, float obstacleSpeed, float rearCoordinate)
{
    Add(gap, obstacleSpeed, gap - kVehicleMargin);
    if (gap < leaderGap) {
        leaderGap = gap;
        leaderRear = rearCoordinate;
        leaderSpeed = obstacleSpeed;
    }
}

void TrafficObstacles::AddLine(float gap) { Add(gap - kStopLineGap + driver.minimumGap, 0.0f, gap); }

} // namespace engine
