#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// Conversions between the engine's glm values and Bullet's. Both use the same numbers and the
/// same quaternion algebra, so the world is handed over as it is: no axis is flipped.
class BulletMath {
public:
    static btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
    static btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
    static btTransform ToBt(const glm::vec3& position, const glm::quat& rotation)
    {
        return btTransform(ToBt(rotation), ToBt(position));
    }
    static glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
    static glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
    static glm::quat Rotation(const btTransform& t) { return glm::normalize(ToGlm(t.getRotation())); }
    static glm::vec3 Position(const btTransform& t) { return ToGlm(t.getOrigin()); }
};

} // namespace engine
