/*
 * Adapts the physics world to vision's query interface, passing calls on and converting the
 * results. Output lists are cleared before filling, and scratch lists are kept between calls to
 * spare allocations, so one instance must not serve two threads at once.
 */
#include "game/opponents/PhysicsSightQueries.h"

#include "engine/scene/GameObject.h"

namespace vantora::game {

PhysicsSightQueries::PhysicsSightQueries(PhysicsWorld& physics, Resolver resolver)
    : physics_(&physics), resolver_(std::move(resolver)) {
    found_.reserve(32);
    changes_.reserve(64);
}

bool PhysicsSightQueries::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::uint32_t mask, SightHit& hit) {
    ++rayCount_;
    PhysicsHit h;
    if (!physics_->Raycast(origin, direction, maxDistance, mask, QueryTriggerInteraction::Ignore, h))
        return false;
    hit.point = h.point;
    hit.distance = h.distance;
    return true;
}

bool PhysicsSightQueries::ChangesSince(std::uint64_t serial, const Vector3& center, float radius,
                                       std::uint32_t mask, std::vector<ChangeBox>& out) const {
    out.clear();
    // On false `out` stays empty, and SectorFOV recasts its whole fan.
    if (!physics_->ChangesSince(serial, center, radius, mask, changes_)) return false;
    for (const ChangeGrid::Bounds& b : changes_) out.push_back(ChangeBox{b.x0, b.z0, b.x1, b.z1});
    return true;
}

void PhysicsSightQueries::OverlapSphere(const Vector3& center, float radius, std::uint32_t mask,
                                        std::vector<SightCollider>& out) {
    out.clear();
    physics_->OverlapSphere(center, radius, mask, QueryTriggerInteraction::Ignore, found_);
    for (const ColliderId id : found_) {
        GameObject* g = resolver_ ? resolver_(physics_->ColliderUser(id)) : nullptr;
        if (!g) continue;
        // The generation fills the upper half, so colliders sharing an index but not a generation
        // get different keys: generation 2, index 5 gives 8589934597.
        const std::uint64_t key = (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
        out.push_back(SightCollider{key, g, g->GetTransform().Position()});
    }
}

}  // namespace vantora::game
