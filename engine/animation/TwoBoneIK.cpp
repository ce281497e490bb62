/*
 * Bends a limb in two steps. The law of cosines gives the middle joint angle that makes the limb
 * span the distance to the target, then RotationBetween swings the bent limb onto the target. The
 * joint positions passed in stay as they are; only rotations are returned.
 */
#include "engine/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace vantora {

Quaternion RotationBetween(const Vector3& from, const Vector3& to) {
    const Vector3 a = SafeNormalize(from), b = SafeNormalize(to);
    if (a == Vector3(0.0f) || b == Vector3(0.0f)) return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    const float d = glm::dot(a, b);
    if (d < -0.99999f) {
        // Opposite directions: half a turn about any perpendicular axis.
        Vector3 axis = glm::cross(Vector3(1, 0, 0), a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), a);
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    return glm::rotation(a, b);
}

TwoBoneRotations SolveTwoBoneIK(const Vector3& root, const Vector3& mid, const Vector3& end,
                                const Vector3& target, const Vector3& bendHint) {
    TwoBoneRotations r;
    const Vector3 upperBone = mid - root, lowerBone = end - mid;
    const float a = glm::length(upperBone), b = glm::length(lowerBone);
    if (a < 1e-5f || b < 1e-5f) return r;
    const float reach = glm::length(target - root);
    // Kept just inside the lengths a triangle of both bones allows: bones of 1 and 0.5 give 0.5001
    // to 1.4999.
    const float d = std::clamp(reach, std::abs(a - b) + 1e-4f, a + b - 1e-4f);

    // Bend the middle joint so root-to-end spans d.
    const float current = std::acos(std::clamp(glm::dot(-upperBone, lowerBone) / (a * b), -1.0f, 1.0f));
    // Two bones of length 1 and d = 1 give acos(0.5), 60 degrees; a straight limb (180) then turns
    // its lower bone by 120.
    const float wanted = std::acos(std::clamp((a * a + b * b - d * d) / (2.0f * a * b), -1.0f, 1.0f));
    Vector3 axis = glm::cross(upperBone, lowerBone);
    // A straight limb has a vanishing cross product and so no bending plane; the hint is tried,
    // then fixed axes.
    if (glm::dot(axis, axis) < 1e-10f) axis = glm::cross(upperBone, bendHint);
    if (glm::dot(axis, axis) < 1e-10f) axis = glm::cross(upperBone, Vector3(0, 0, 1));
    if (glm::dot(axis, axis) < 1e-10f) axis = glm::cross(upperBone, Vector3(1, 0, 0));
    r.lower = glm::angleAxis(current - wanted, glm::normalize(axis));

    // Then swing the whole limb so the end points at the target.
    const Vector3 bentEnd = mid + r.lower * lowerBone;
    r.upper = RotationBetween(bentEnd - root, target - root);
    return r;
}

}  // namespace vantora
