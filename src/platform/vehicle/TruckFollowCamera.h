#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

/// A chase camera for driving a truck on its own (the test track): stays behind and above the
/// target along its heading, easing after it, and looks at a point above it.
class TruckFollowCamera : public Component {
public:
    ObjRef<Transform> target;
    glm::vec3 offset { 0.0f, 6.0f, -18.0f }; ///< m behind and above the target, along its heading
    float lookHeight = 2.0f; ///< m above the target's origin the camera looks at
    float smoothTime = 0.3f; ///< s, about how long the camera takes to catch up

    void Reflect(Reflector& r) override;
    void OnStart() override;
    void OnLateFrame() override;

private:
    glm::vec3 velocity { 0.0f };
};

} // namespace engine
