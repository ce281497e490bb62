#pragma once
// The physics queries vision makes: ray casts against layer masks and a sphere overlap.
// SightWorld answers them from its own wall grid, PhysicsSightQueries from the engine's physics.
// The current one is per level (SetCurrent), so vision stays testable headless.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace vantora {
class GameObject;
}

namespace vantora::game {

// First thing struck by a ray.
struct SightHit {
    Vector3 point{0};
    float distance = 0;
};

// One collider found by an overlap: an id unique per collider, the object it sits on, its centre.
struct SightCollider {
    std::uint64_t id = 0;
    GameObject* object = nullptr;
    Vector3 position{0};
};

class IVisionQueries {
  public:
    virtual ~IVisionQueries() = default;
    // First hit along unit `direction` within `maxDistance` on the layers of `mask`.
    virtual bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                         std::uint32_t mask, SightHit& hit) = 0;
    // Colliders on `mask` within `radius` of `center`, appended to `out` after clearing it.
    virtual void OverlapSphere(const Vector3& center, float radius, std::uint32_t mask,
                               std::vector<SightCollider>& out) = 0;
    // Changes whenever a static collider is added, moved or removed: a sweep cast against an
    // unchanged revision may be reused.
    virtual std::uint64_t StaticRevision() const = 0;
    // True when everything `mask` can strike is static (nothing moving on those layers).
    virtual bool OnlyStatic(std::uint32_t mask) const = 0;

    // The queries set with SetCurrent, else the current world's physics (when it has a physics
    // system), else null.
    static IVisionQueries* Current();
    static void SetCurrent(IVisionQueries* q) { current_ = q; }
    static void ClearCurrent(const IVisionQueries* q) {
        if (current_ == q) current_ = nullptr;
    }

  private:
    static inline IVisionQueries* current_ = nullptr;
};

}  // namespace vantora::game
