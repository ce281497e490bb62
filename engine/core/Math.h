#pragma once
// Vector and rotation types, and the yaw convention every system shares:
// yaw in degrees about +Y, 0 along +Z, growing clockwise seen from above
// (the world is left-handed: +X right, +Y up, +Z forward).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace vantora {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// RGBA colour with components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
};

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

namespace Vectors {
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Zero{0, 0, 0};
inline constexpr Vector3 One{1, 1, 1};
}  // namespace Vectors

// Horizontal unit vector (sin a, 0, cos a) for a yaw of `degrees`.
inline Vector3 DirectionFromYaw(float degrees) {
    const float r = degrees * kDeg2Rad;
    return {std::sin(r), 0.0f, std::cos(r)};
}

// Yaw in degrees (-180, 180] of a direction's horizontal part; 0 for a vertical or zero vector.
inline float YawFromDirection(const Vector3& d) {
    if (d.x == 0.0f && d.z == 0.0f) return 0.0f;
    return std::atan2(d.x, d.z) * kRad2Deg;
}

// Rotation about +Y that turns +Z toward DirectionFromYaw(degrees).
inline Quaternion QuaternionFromYaw(float degrees) {
    return glm::angleAxis(degrees * kDeg2Rad, Vector3{0, 1, 0});
}

// Yaw in degrees of the forward axis of a rotation.
inline float YawOf(const Quaternion& q) {
    return YawFromDirection(q * Vectors::Forward);
}

// Rotation whose forward axis is `forward` and whose up axis is as close to `up` as it can be.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vectors::Up);

// Rotation from Euler angles in degrees, applied Z, then X, then Y (the usual game-engine order).
Quaternion QuaternionFromEuler(const Vector3& degrees);

// Euler angles in degrees (each in [0, 360)) of a rotation, in the order of QuaternionFromEuler.
Vector3 EulerFromQuaternion(const Quaternion& q);

// Signed smallest difference b - a between two angles in degrees, in (-180, 180].
float DeltaAngle(float a, float b);

// Moves `current` toward `target` by at most `maxDelta` degrees along the shorter way.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Rotates `from` toward `to` by at most `maxDegrees`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

// Angle in degrees between two rotations.
float AngleBetween(const Quaternion& a, const Quaternion& b);

// Angle in degrees between two vectors; 0 when either is zero.
float AngleBetween(const Vector3& a, const Vector3& b);

inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}

// Unit vector of `v`, or zero for a (near) zero vector.
inline Vector3 SafeNormalize(const Vector3& v) {
    const float len2 = glm::dot(v, v);
    return len2 > 1e-12f ? v / std::sqrt(len2) : Vector3{0};
}

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

// Rounds halves to the even neighbour.
int RoundToInt(float v);

}  // namespace vantora
