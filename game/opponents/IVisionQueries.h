#pragma once
// The physics queries vision makes: ray casts against layer masks and a sphere overlap.
// PhysicsSightQueries answers them from the engine's physics (tests also use a wall-grid stand-in).
// They are asked per world (a test may set its own in the world's GameContext), so vision stays
// testable headless.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace vantora {
class GameObject;
class World;
}  // namespace vantora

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
    // Grows with every change of what rays can strike; read it when a sweep is cast.
    virtual std::uint64_t ChangeSerial() const = 0;
    // Whether anything on `mask` within `radius` of `center` (floor plan) may have changed since
    // `serial` was read. When not, a sweep cast from `center` no farther than `radius` then
    // would strike the same points now, so it may be reused.
    virtual bool ChangedSince(std::uint64_t serial, const Vector3& center, float radius,
                              std::uint32_t mask) const = 0;
    // Floor-plan bounds of something that changed (where it was, or where it is now).
    struct ChangeBox {
        float x0, z0, x1, z1;
    };
    // The bounds of every change on `mask` within `radius` of `center` since `serial`, appended
    // to `out` after clearing it; false when they are not all known (then treat everything in
    // reach as changed). Rays from `center` no longer than `radius` whose paths over the floor
    // plan meet none of them strike what they struck then.
    virtual bool ChangesSince(std::uint64_t serial, const Vector3& center, float radius, std::uint32_t mask,
                              std::vector<ChangeBox>& out) const {
        (void)serial, (void)center, (void)radius, (void)mask;
        out.clear();
        return false;
    }
    // Many rays from `center` no longer than `radius` follow on `mask` (a sweep); an answerer
    // may gather what they can strike once. EndSweep ends it. Results do not change.
    virtual void BeginSweep(const Vector3& center, float radius, std::uint32_t mask) {
        (void)center, (void)radius, (void)mask;
    }
    virtual void EndSweep() {}

    // The queries of `world`: the ones a test set in its GameContext (visionQueries), else the
    // world's physics (when it has a physics system; the game's own path), else null.
    static IVisionQueries* Of(World& world);
};

class GameContext;

// Of(world) for a caller that asks every frame: the world's context and its physics adapter are
// looked up once (a world keeps its systems while it runs), the queries a test set in the
// context are read at every call.
class VisionQueriesLookup {
  public:
    IVisionQueries* Of(World& world);

  private:
    const World* world_ = nullptr;
    GameContext* context_ = nullptr;
    IVisionQueries* physics_ = nullptr;  // the world's physics adapter once it has one
};

}  // namespace vantora::game
