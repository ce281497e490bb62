#pragma once
// Queries on the current world's physics. Directions need not be unit length; a zero
// direction finds nothing. Results name components, so game code never sees Bullet.
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Layers.h"

namespace vantora {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Transform& GetTransform() const;
    Rigidbody* GetRigidbody() const;
};

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static std::optional<RaycastHit> Raycast(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        std::uint32_t layerMask = Layers::kAll,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        std::uint32_t layerMask = Layers::kAll,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // The nearest hits that fit into `results`, nearest first; returns how many.
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                               float maxDistance = kInfinity, std::uint32_t layerMask = Layers::kAll,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // A box swept along `direction`; colliders it starts inside are not reported.
    static std::optional<RaycastHit> BoxCast(
        const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
        const Quaternion& orientation, float maxDistance = kInfinity, std::uint32_t layerMask = Layers::kAll,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<Collider*> OverlapSphere(
        const Vector3& position, float radius, std::uint32_t layerMask = Layers::kAll,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                     std::uint32_t layerMask = Layers::kAll,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void SetGravity(const Vector3& g);
};

}  // namespace vantora
