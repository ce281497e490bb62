#pragma once
// Vision's queries answered by the engine's physics world: rays go to its static-wall fast path
// and Bullet, the body search to its sphere overlap. Colliders are turned into scene objects by
// a resolver from their `user` pointer (the physics components know what they stored there).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "game/opponents/IVisionQueries.h"

namespace vantora::game {

class PhysicsSightQueries : public IVisionQueries {
  public:
    // The object a collider's user pointer stands for, or null.
    using Resolver = std::function<GameObject*(void* user)>;

    PhysicsSightQueries(PhysicsWorld& physics, Resolver resolver);

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                 SightHit& hit) override;
    void OverlapSphere(const Vector3& center, float radius, std::uint32_t mask,
                       std::vector<SightCollider>& out) override;
    std::uint64_t ChangeSerial() const override { return physics_->ChangeSerial(); }
    bool ChangedSince(std::uint64_t serial, const Vector3& center, float radius,
                      std::uint32_t mask) const override {
        return physics_->ChangedSince(serial, center, radius, mask);
    }
    bool ChangesSince(std::uint64_t serial, const Vector3& center, float radius, std::uint32_t mask,
                      std::vector<ChangeBox>& out) const override;
    void BeginSweep(const Vector3& center, float radius, std::uint32_t mask) override {
        physics_->SetRayFocus(center, radius, mask);
    }
    void EndSweep() override { physics_->ClearRayFocus(); }
    // Rays cast so far (for benchmarks).
    std::uint64_t RayCount() const { return rayCount_; }

  private:
    PhysicsWorld* physics_;
    Resolver resolver_;
    std::uint64_t rayCount_ = 0;
    std::vector<ColliderId> found_;
    mutable std::vector<ChangeGrid::Bounds> changes_;
};

}  // namespace vantora::game
