/*
 * Scalar, vector and rotation helpers for a world where +z is forward, +x right and +y up. Public
 * angles are in degrees and become radians only on the way into glm or the standard library. Most
 * interpolation clamps t through Clamp01, and the unclamped forms are also building blocks for the
 * others. Angle steps rest on Repeat and DeltaAngle, quaternion steps on SlerpUnclamped.
 * Degenerate input such as zero axes or parallel directions is caught before a division.
 * SmoothDamp keeps its state in the caller's velocity, to be passed back on the next step.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr glm::vec3 kForward(0, 0, 1);
constexpr glm::vec3 kRight(1, 0, 0);
constexpr glm::vec3 kUp(0, 1, 0);

// fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
float Wrap360(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // -1e-6 + 360 rounds to 360 in float
    if (wrapped >= 360.0f) wrapped = 0;
    return wrapped;
}

double Wrap360(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    if (wrapped >= 360.0) wrapped = 0;
    return wrapped;
}

// Shortest turn carrying +z onto the unit vector `to`.
glm::quat FromForward(const glm::vec3& to)
{
    float cosAngle = glm::dot(kForward, to);
    if (cosAngle >= 1.0f - 1e-6f) return glm::quat(1, 0, 0, 0);
    // Facing backwards, the cross product vanishes and s nears zero, so a half turn about up is
    // chosen.
    if (cosAngle <= -1.0f + 1e-6f) return glm::angleAxis(Math::kPi, kUp);
    glm::vec3 axis = glm::cross(kForward, to);
    // s is twice the cosine of the half angle. The axis has length sin(angle), and dividing it by
    // s leaves the sine of the half angle, as a quaternion needs. At 90 degrees s is 1.414 and w
    // is 0.707.
    float s = std::sqrt((1.0f + cosAngle) * 2.0f);
    return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

} // namespace

float Math::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Math::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Math::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Also works with a above b: (10, 0, 2.5) gives -7.5 / -10 = 0.75. Equal ends would divide by
// zero, hence the 0.
float Math::InverseLerp(float a, float b, float value)
{
    if (a == b) return 0;
    return Clamp01((value - a) / (b - a));
}

// floor, unlike fmod, brings negative t into range: Repeat(-30, 360) is -30 + 360 = 330. A tiny
// negative t can round up to `length` itself, which the last line turns into 0.
float Math::Repeat(float t, float length)
{
    if (!(length > 0)) return 0;
    float wrapped = Clamp(t - std::floor(t / length) * length, 0.0f, length);
    return wrapped >= length ? 0.0f : wrapped;
}

// A triangle wave with period 2 * length: for t = 4 and length 3 the result is 3 - |4 - 3| = 2.
float Math::PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

// Signed shortest turn in (-180, 180]. From 350 to 10, -340 wraps to 20; from 10 to 350, 340
// becomes -20.
float Math::DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float Math::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Math::MoveTowards(float current, float target, float maxDelta)
{
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 Math::MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance)
{
    glm::vec3 toTarget = target - current;
    float distanceSquared = glm::dot(toTarget, toTarget);
    // Squaring would hide the sign of a negative maxDistance, which is meant to pass through and
    // move away from the target.
    if (distanceSquared == 0 || (maxDistance >= 0 && distanceSquared <= maxDistance * maxDistance)) return target;
    return current + toTarget / std::sqrt(distanceSquared) * maxDistance;
}

float Math::MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at current + delta, not at target, to go the short way: from 350 towards 10 by at most
    // 5 it heads for 370 and gives 355.
    return MoveTowards(current, current + delta, maxDelta);
}

bool Math::Approximately(float a, float b)
{
    // Relative to the larger value, so 1000 and 1000.0005 match while 0 and 1e-7 do not. The tiny
    // floor lets 0 equal 0 under the strict comparison.
    float tolerance
        = std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::abs(b - a) < tolerance;
}

// Critically damped spring (Game Programming Gems 4, 1.10), with a cubic fit of exp(-x).
float Math::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime)
{
    if (!(deltaTime > 0)) return current;
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    float goal = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    // From 0 to 10 at rest, with smoothTime 0.5, deltaTime 0.1 and a high maxSpeed: omega is 4,
    // decay 0.670, temp -4, so the output is 10 - 14 * 0.670 = 0.62 and the velocity 10.7.
    float output = goal + (change + temp) * decay;
    // never overshoot the real target
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

glm::vec3 Math::SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
    float maxSpeed, float deltaTime)
{
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float changeSquared = glm::dot(change, change);
    // Shortens the whole vector, which keeps its direction; clamping each component would bend the
    // path.
    if (changeSquared > maxChange * maxChange) change = change / std::sqrt(changeSquared) * maxChange;
    glm::vec3 goal = current - change;
    glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = goal + (change + temp) * decay;
    // Positive once the output lies beyond the plane through the target that faces the start, the
    // vector form of overshooting.
    if (glm::dot(target - current, output - target) > 0) {
        output = target;
        velocity = glm::vec3(0);
    }
    return output;
}

glm::vec3 Math::Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }

glm::vec4 Math::Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * Clamp01(t); }

// Turns the direction and blends the length separately: halfway from (1, 0, 0) to (0, 0, 3) has
// length 2 and points 45 degrees between them.
glm::vec3 Math::Slerp(const glm::vec3& a, const glm::vec3& b, float t)
{
    t = Clamp01(t);
    float lengthA = glm::length(a);
    float lengthB = glm::length(b);
    // a zero vector has no direction to turn from or to
    if (lengthA < 1e-6f || lengthB < 1e-6f) return Lerp(a, b, t);
    glm::vec3 dirA = a / lengthA;
    glm::vec3 dirB = b / lengthB;
    float length = LerpUnclamped(lengthA, lengthB, t);
    glm::vec3 axis = glm::cross(dirA, dirB);
    float sinAngle = glm::length(axis);
    float cosAngle = glm::dot(dirA, dirB);
    if (sinAngle < 1e-6f) {
        if (cosAngle > 0) return glm::normalize(dirA + (dirB - dirA) * t) * length;
        // opposite directions: any axis at right angles will do
        glm::vec3 other = std::abs(dirA.x) < 0.9f ? kRight : kUp;
        axis = glm::normalize(glm::cross(dirA, other));
    } else {
        axis /= sinAngle;
    }
    float angle = std::atan2(sinAngle, cosAngle);
    return (glm::angleAxis(angle * t, axis) * dirA) * length;
}

glm::quat Math::Slerp(const glm::quat& a, const glm::quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::quat Math::SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t)
{
    glm::quat to = b;
    float cosAngle = glm::dot(a, b);
    // q and -q are the same rotation; flipping one end when the dot is negative takes the shorter
    // arc.
    if (cosAngle < 0) {
        to = -b;
        cosAngle = -cosAngle;
    }
    // For nearly equal rotations sinAngle is close to zero and the division below would lose its
    // accuracy, so a normalised straight blend is used.
    if (cosAngle > 1.0f - 1e-6f) return glm::normalize(a + (to - a) * t);
    float angle = std::acos(std::min(cosAngle, 1.0f));
    float sinAngle = std::sin(angle);
    glm::quat result = (std::sin((1.0f - t) * angle) / sinAngle) * a + (std::sin(t * angle) / sinAngle) * to;
    return glm::normalize(result);
}

glm::quat Math::Lerp(const glm::quat& a, const glm::quat& b, float t)
{
    t = Clamp01(t);
    glm::quat to = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a + (to - a) * t);
}

glm::quat Math::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees)
{
    float angle = Angle(from, to);
    if (angle == 0) return to;
    // Turns the step into a fraction of the whole angle: 30 of 90 degrees gives t = 1/3. The upper
    // limit of 1 stops it at `to`; a negative step turns away.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Math::Angle(const glm::quat& a, const glm::quat& b)
{
    // atan2 of the turn's half-angle keeps small angles accurate where acos(dot) does not
    glm::quat turn = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    float sinHalf = glm::length(glm::vec3(turn.x, turn.y, turn.z));
    // The absolute w treats q and -q alike and keeps the result between 0 and 180 degrees.
    return 2.0f * std::atan2(sinHalf, std::abs(turn.w)) * kRad2Deg;
}

glm::quat Math::Euler(const glm::vec3& degrees)
{
    glm::quat qx = glm::angleAxis(degrees.x * kDeg2Rad, kRight);
    glm::quat qy = glm::angleAxis(degrees.y * kDeg2Rad, kUp);
    glm::quat qz = glm::angleAxis(degrees.z * kDeg2Rad, kForward);
    // Applied to a vector from right to left: roll about z, then pitch about x, then yaw about y.
    // EulerAngles takes apart this same order, so the two must change together.
    return qy * qx * qz;
}

glm::vec3 Math::EulerAngles(const glm::quat& rotation)
{
    // Matrix of R = Ry * Rx * Rz in double; mRC is row R, column C. Its third column is the
    // forward vector (cos x sin y, -sin x, cos x cos y), its second row (sin z cos x, cos z cos x, -sin x).
    glm::dquat q = glm::normalize(glm::dquat(rotation.w, rotation.x, rotation.y, rotation.z));
    double m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    double m02 = 2 * (q.x * q.z + q.w * q.y);
    double m10 = 2 * (q.x * q.y + q.w * q.z);
    double m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    double m12 = 2 * (q.y * q.z - q.w * q.x);
    double m20 = 2 * (q.x * q.z - q.w * q.y);
    double m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    double cosX = std::sqrt(m02 * m02 + m22 * m22);
    // cosX is never negative, so pitch comes out between -90 and 90 before wrapping; -30 is
    // returned as 330.
    double x = std::atan2(-m12, cosX);
    double y = 0;
    double z = 0;
    if (cosX > 1e-6) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // straight up or down: yaw and roll turn about the same axis, so all goes into the yaw
        y = std::atan2(-m20, m00);
    }
    constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
    // wrapped again as float: 359.99999999 becomes 360.0f
    auto degrees = [&](double radians) { return Wrap360(static_cast<float>(Wrap360(radians * kToDegrees))); };
    return glm::vec3(degrees(x), degrees(y), degrees(z));
}

// The axis may have any length; a zero axis gives no rotation.
glm::quat Math::AngleAxis(float degrees, const glm::vec3& axis)
{
    float length = glm::length(axis);
    if (length < 1e-12f) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, axis / length);
}

glm::quat Math::LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    float forwardLength = glm::length(forward);
    if (forwardLength < 1e-12f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / forwardLength;
    // left-handed: right = up x forward
    glm::vec3 right = glm::cross(up, f);
    float rightLength = glm::length(right);
    // Also taken when `up` is zero or parallel to `forward`, where no right vector can be derived.
    if (rightLength < 1e-6f) return FromForward(f);
    right /= rightLength;
    // Recomputed so that the three columns are at right angles; `up` itself need be neither
    // perpendicular to `forward` nor of unit length.
    glm::vec3 realUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, realUp, f)));
}

float Math::Yaw(const glm::quat& rotation)
{
    glm::vec3 f = Forward(rotation);
    // Looking along +x gives atan2(1, 0), which is 90 degrees. The test is on the squared
    // horizontal length, so it fails within about 1e-4 of vertical.
    if (f.x * f.x + f.z * f.z > 1e-8f) return Wrap360(std::atan2(f.x, f.z) * kRad2Deg);
    // looking straight up or down: the right vector still carries the heading
    glm::vec3 r = Right(rotation);
    // A yaw of y alone carries +x to (cos y, 0, -sin y), hence the negated z.
    return Wrap360(std::atan2(-r.z, r.x) * kRad2Deg);
}

glm::vec3 Math::Forward(const glm::quat& rotation) { return rotation * kForward; }

glm::vec3 Math::Right(const glm::quat& rotation) { return rotation * kRight; }

glm::vec3 Math::Up(const glm::quat& rotation) { return rotation * kUp; }

} // namespace engine
