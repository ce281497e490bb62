/*
 * Builds, reads and steps rotations and angles in degrees. The stepping functions first measure
 * the remaining angle with DeltaAngle or AngleBetween, then return the target itself once it is
 * within reach, so repeated calls settle exactly.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace vantora {

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = SafeNormalize(forward);
    if (f == Vector3{0}) return Quaternion{1, 0, 0, 0};
    Vector3 r = glm::cross(up, f);
    // The squared length of the cross product is near zero when up and forward line up. A forward
    // of (0, 1, 0) then uses Right as the helper axis, because Up would be parallel again.
    if (glm::dot(r, r) < 1e-12f) {
        // Forward is parallel to up: pick any perpendicular right axis.
        r = glm::cross(std::abs(f.y) < 0.99f ? Vectors::Up : Vectors::Right, f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quaternion QuaternionFromEuler(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * kDeg2Rad, Vectors::Right);
    const Quaternion qy = glm::angleAxis(degrees.y * kDeg2Rad, Vectors::Up);
    const Quaternion qz = glm::angleAxis(degrees.z * kDeg2Rad, Vectors::Forward);
    return qy * qx * qz;
}

static float Wrap360(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Adding 360 to a tiny negative such as -0.000001 rounds to exactly 360, which must become 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vector3 EulerFromQuaternion(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, yaw and roll turn about the same axis and cannot be told
        // apart, so yaw takes the whole turn and roll is 0.
        x = sx > 0 ? 1.5707964f : -1.5707964f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

float DeltaAngle(float a, float b) {
    // From 350 to 10 the remainder is -340, which becomes 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return current + (d > 0 ? maxDelta : -maxDelta);
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The cap at 1 keeps rounding from
    // making acos return NaN.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

float AngleBetween(const Vector3& a, const Vector3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0.0f;
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = AngleBetween(from, to);
    if (angle <= 1e-6f || angle <= maxDegrees) return to;
    // With 90 degrees to go and a limit of 30, this goes a third of the way.
    return glm::slerp(from, to, maxDegrees / angle);
}

int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace vantora
