#include "platform/traffic/CarFollowing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Intelligent Driver Model (Treiber, Hennecke and Helbing 2000, Phys. Rev. E 62, 1805) in the
// IDM+ form (Schakel, Knoop and van Arem 2010): the lesser of the free-road and the gap terms,
// so a lower speed limit ahead is met with planned braking, not with the plain model's jolt.

float CarFollowing::FreeAcceleration(float speed, float desiredSpeed, const DriverSettings& driver)
{
    if (desiredSpeed <= 0.01f) return speed > 0.0f ? -driver.comfortableBraking : 0.0f;
    float term = std::pow(std::max(speed, 0.0f) / desiredSpeed, driver.exponent);
    return std::max(driver.maxAcceleration * (1.0f - term), -driver.comfortableBraking);
}

float CarFollowing::DesiredGap(float speed, float approachRate, const DriverSettings& driver)
{
    float braking = std::sqrt(std::max(driver.maxAcceleration * driver.comfortableBraking, 1e-6f));
    float dynamic = speed * driver.timeHeadway + speed * approachRate / (2.0f * braking);
    return driver.minimumGap + std::max(0.0f, dynamic);
}

float CarFollowing::Acceleration(
    float speed, float desiredSpeed, float gap, float approachRate, const DriverSettings& driver)
{
    if (gap <= 0.01f) return -driver.maxBraking;
    float wanted = DesiredGap(speed, approachRate, driver) / gap;
    float interaction = driver.maxAcceleration * (1.0f - wanted * wanted);
    float acceleration = std::min(FreeAcceleration(speed, desiredSpeed, driver), interaction);
    return std::max(acceleration, -driver.maxBraking);
}

float CarFollowing::StoppingDistance(float speed, float braking)
{
    if (speed <= 0.0f) return 0.0f;
    if (braking <= 0.0f) return std::numeric_limits<float>::infinity();
    return speed * speed / (2.0f * braking);
}

} // namespace engine
