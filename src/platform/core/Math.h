#pragma once

#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// The game's math helpers. World space is left-handed: +x right, +y up, +z forward, lengths in
/// metres. Angles are degrees. Euler angles apply about z, then x, then y (q = qy * qx * qz), so a
/// positive x angle tips the nose down and a positive y angle turns +z towards +x.
class Math {
public:
    static constexpr float kPi = 3.14159265358979323846f;
    static constexpr float kDeg2Rad = kPi / 180.0f;
    static constexpr float kRad2Deg = 180.0f / kPi;

    /// `value` limited to [min, max]; the bounds take the value's type (Clamp(0.5f, 0, 1) is a float).
    template <typename T>
    requires std::is_arithmetic_v<T>
    static constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max)
    {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static float Clamp01(float value);

    /// a + (b - a) * t with t limited to [0, 1].
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    /// Where `value` lies between a and b, in [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value);

    /// t wrapped into [0, length). A length of 0 or less gives 0.
    static float Repeat(float t, float length);
    /// t bounced back and forth between 0 and length.
    static float PingPong(float t, float length);

    /// Shortest signed turn from `current` to `target`, in (-180, 180]: DeltaAngle(350, 10) == 20.
    static float DeltaAngle(float current, float target);
    /// Lerp along the shortest turn: LerpAngle(350, 10, 0.5) == 360. The result is not wrapped.
    static float LerpAngle(float a, float b, float t);

    /// `current` moved towards `target` by at most `maxDelta` (a negative maxDelta moves away).
    static float MoveTowards(float current, float target, float maxDelta);
    /// `current` moved along the straight line to `target` by at most `maxDistance` metres.
    static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
    /// MoveTowards for angles in degrees, along the shortest turn.
    static float MoveTowardsAngle(float current, float target, float maxDelta);

    /// True when a and b differ by less than a millionth of the larger (or both are about 0).
    static bool Approximately(float a, float b);

    /// Critically damped spring towards `target`; `velocity` is the caller's state between calls
    /// (units per second). `smoothTime` is about the time to reach the target in seconds;
    /// `maxSpeed` caps the speed (pass infinity for none). A `deltaTime` of 0 or less (paused
    /// time) returns `current` and leaves `velocity` as it was.
    static float SmoothDamp(
        float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
        float smoothTime, float maxSpeed, float deltaTime);

    /// Component-wise Lerp with t limited to [0, 1]; vec4 serves for RGBA colours.
    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
    static glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t);
    /// Interpolates positions as directions (by angle) and lengths (linearly), t in [0, 1].
    static glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);

    /// Spherical interpolation along the shorter arc, t limited to [0, 1]; the result is unit.
    static glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
    /// Slerp without limiting t (t > 1 goes on past b, t < 0 turns away from it).
    static glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
    /// Component-wise interpolation along the shorter arc, normalised; t limited to [0, 1].
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
    /// `from` turned towards `to` by at most `maxDegrees`.
    static glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
    /// The angle between two rotations in degrees, in [0, 180].
    static float Angle(const glm::quat& a, const glm::quat& b);

    /// The rotation of Euler angles in degrees (x pitch, y yaw, z roll), applied z, x, y.
    static glm::quat Euler(const glm::vec3& degrees);
    static glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }
    /// Euler angles of a rotation, each in [0, 360); Euler(EulerAngles(q)) is q. At a pitch of
    /// exactly ±90 the roll is reported as 0 and the turn goes into the yaw.
    static glm::vec3 EulerAngles(const glm::quat& rotation);
    /// A turn of `degrees` about `axis` (any length; a zero axis gives no turn).
    static glm::quat AngleAxis(float degrees, const glm::vec3& axis);
    /// The rotation whose +z is `forward` and whose +y is as near `up` as possible. A zero forward
    /// gives no rotation; a forward along `up` gives the shortest turn from +z to it.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

    /// Heading of the rotation's forward vector about +y in [0, 360): 0 along +z, 90 along +x.
    static float Yaw(const glm::quat& rotation);
    static glm::vec3 Forward(const glm::quat& rotation); ///< the rotated +z
    static glm::vec3 Right(const glm::quat& rotation); ///< the rotated +x
    static glm::vec3 Up(const glm::quat& rotation); ///< the rotated +y
};

} // namespace engine
