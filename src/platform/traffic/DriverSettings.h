#pragma once

#include "platform/scene/Reflector.h"

namespace engine {

/// How a computer driver follows the vehicle ahead: the parameters of the car-following model
/// (CarFollowing), with values for town traffic.
struct DriverSettings {
    float maxAcceleration = 1.5f; ///< m/s² on a free road from standing
    float comfortableBraking = 2.5f; ///< m/s² the driver plans with
    float maxBraking = 8.0f; ///< m/s², the hardest stop
    float minimumGap = 2.5f; ///< metres bumper to bumper when standing in a queue
    float timeHeadway = 1.4f; ///< seconds of travel kept to the vehicle ahead
    float speedFactor = 1.0f; ///< share of the lane's speed limit the driver wants, 0.5..1.5
    float exponent = 4.0f; ///< how late the driver eases off when nearing the desired speed

    void Reflect(Reflector& r)
    {
        r.Field("maxAcceleration", maxAcceleration);
        r.Field("comfortableBraking", comfortableBraking);
        r.Field("maxBraking", maxBraking);
        r.Field("minimumGap", minimumGap);
        r.Field("timeHeadway", timeHeadway);
        r.Field("speedFactor", speedFactor);
        r.Field("exponent", exponent);
    }
};

} // namespace engine
