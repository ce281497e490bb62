#pragma once
// Shared helpers of the game: headings from yaw angles, box and polygon tests, the floor
// plane, bits and version texts.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/Math.h"

namespace vantora {
class Transform;
}

namespace vantora::game {

// A half-line from `origin` along `direction` (not necessarily unit length).
struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};
};

class Utils {
  public:
    // Horizontal unit vector (sin a, 0, cos a) of a yaw in degrees; when `angleIsGlobal` is false
    // the transform's yaw is added first (a null transform adds nothing).
    static Vector3 DirectionFromAngle(float angleInDegrees, bool angleIsGlobal,
                                      const Transform* transform = nullptr);

    // Whether `point` lies in the box at `position` turned by `rotation` with half-sizes `extents`:
    // -extent < local <= extent on every axis.
    static bool PointInOABB(const Vector3& point, const Vector3& position, const Vector3& extents,
                            const Quaternion& rotation);

    // Even-odd test of the point's (x, z) against a polygon whose vertices carry the plane's
    // coordinates in (x, y).
    static bool IsPointInPoly(const Vector3& point, std::span<const Vector3> poly);

    // Where the ray meets the floor plane y = 0.
    static Vector3 GamePlaneIntersect(const Ray& ray);

    // Whether bit `position` (0 = least significant) of `target` is set.
    static bool GetBit(std::uint8_t target, int position);
    // `target` OR (`value` << `position`): sets a bit, never clears one.
    static std::uint8_t SetBit(std::uint8_t target, int position, int value);

    // Whether dotted version `version` is at least `toSurpass` (first four numeric components;
    // missing ones count as 0). An empty `toSurpass` passes; identical texts pass only with
    // `countEqualAsSuccess`; a component that is not a number logs an error and fails.
    static bool SurpassesVersion(std::string_view version, std::string_view toSurpass,
                                 bool countEqualAsSuccess);
};

}  // namespace vantora::game
