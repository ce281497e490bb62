#pragma once

#include "engine/core/Math.h"

namespace vantora {

// World-space rotations that bend a two-bone limb (root - mid - end joints) so the end reaches
// `target`, or points at it from full reach when it is too far. Apply `lower` about the mid joint
// first, then `upper` about the root joint. `bendHint` chooses the bending plane of a straight limb.
struct TwoBoneRotations {
    Quaternion upper{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion lower{1.0f, 0.0f, 0.0f, 0.0f};
};
TwoBoneRotations SolveTwoBoneIK(const Vector3& root, const Vector3& mid, const Vector3& end,
                                const Vector3& target, const Vector3& bendHint);

// Rotation taking direction `from` to direction `to` (both non-zero); identity for a zero vector.
Quaternion RotationBetween(const Vector3& from, const Vector3& to);

}  // namespace vantora
