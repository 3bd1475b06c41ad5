#pragma once

#include <limits>

#include "platform/scene/Reflector.h"

namespace engine {

/// A spring and damper that turns a ConfigurableJoint back to its rest orientation.
struct JointDrive {
    float positionSpring = 0.0f; ///< N·m per radian of turn away from rest
    float positionDamper = 0.0f; ///< N·m per radian per second
    float maximumForce = std::numeric_limits<float>::max(); ///< N·m, the most the spring pulls

    void Reflect(Reflector& r)
    {
        r.Field("positionSpring", positionSpring);
        r.Field("positionDamper", positionDamper);
        r.Field("maximumForce", maximumForce);
    }
    friend bool operator==(const JointDrive&, const JointDrive&) = default;
};

} // namespace engine
