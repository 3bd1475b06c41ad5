#pragma once

#include <glm/glm.hpp>

namespace engine {
class Transform;
} // namespace engine

namespace game {

/// One mode of the driving camera: the controller runs exactly one of them a frame.
/// `self` is the camera's transform, `target` the driven truck's (may be null),
/// `targetOffset` a vector (zero here) and `z` a float set on the controller. The base's
/// operations do nothing.
class CameraMode {
public:
    virtual ~CameraMode() = default;
    virtual void Initialize(engine::Transform& /*self*/) { }
    /// The mode becomes the running one.
    virtual void Activate(engine::Transform& /*self*/, engine::Transform* /*target*/, glm::vec3 /*targetOffset*/) { }
    virtual void Reset(engine::Transform& /*self*/, engine::Transform* /*target*/, glm::vec3 /*targetOffset*/) { }
    virtual void Update(
        engine::Transform& /*self*/, engine::Transform* /*target*/, glm::vec3 /*targetOffset*/, float /*z*/)
    {
    }
    /// The mode stops being the running one.
    virtual void Deactivate(engine::Transform& /*self*/, engine::Transform* /*target*/, glm::vec3 /*targetOffset*/) { }
};

} // namespace game
