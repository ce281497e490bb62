/*
 * Static entry points for ray, box and sphere queries and a few world settings, each forwarded to
 * the physics world of the current PhysicsSystem. Casts first pass through Prepare, which
 * normalises the direction and limits the distance; hits then come back as RaycastHit or Collider
 * pointers. With no current system, queries come back empty and setters do nothing. The NonAlloc
 * variants fill the caller's span by way of static scratch buffers that are kept between calls.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace vantora {

namespace {
constexpr float kFarthest = 1.0e4f;  // "infinite" rays end here

// Returns false for a ray that cannot be cast, leaving maxDistance and unit as they were. The
// distance is in world units whatever the direction's length: direction (0, 0, 5) with an infinite
// distance gives unit (0, 0, 1) and 10000.
bool Prepare(Vector3 direction, float& maxDistance, Vector3& unit) {
    const float len = glm::length(direction);
    // The comparisons are negated so that NaN, which fails every ordered comparison, is rejected
    // too. The length limit also keeps the division below away from zero.
    if (!(len > 1e-12f) || !(maxDistance >= 0)) return false;
    unit = direction / len;
    maxDistance = std::min(maxDistance, kFarthest);
    return true;
}
RaycastHit Convert(const PhysicsHit& h) {
    // The cast checks nothing, so it relies on user having been stored as a Collider pointer.
    return {static_cast<Collider*>(h.user), h.point, h.normal, h.distance};
}
// One buffer shared by all callers: it grows to the largest request and never shrinks, so later
// calls of that size or less allocate nothing. It may be longer than n, and its contents last only
// until the next use, so copy results out first.
std::vector<PhysicsHit>& Scratch(std::size_t n) {
    static std::vector<PhysicsHit> scratch;
    if (scratch.size() < n) scratch.resize(n);
    return scratch;
}
std::vector<ColliderId>& ScratchIds(std::size_t n) {
    static std::vector<ColliderId> scratch;
    if (scratch.size() < n) scratch.resize(n);
    return scratch;
}
}  // namespace

Transform& RaycastHit::GetTransform() const {
    // Reads through collider, so it needs a RaycastHit that came from an actual hit.
    return collider->GetTransform();
}
Rigidbody* RaycastHit::GetRigidbody() const {
    return collider->AttachedRigidbody();
}

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    Vector3 d;
    // The system is tested first, and d is set only when Prepare succeeds, so nothing below sees
    // an unset direction.
    if (!s || !Prepare(direction, maxDistance, d)) return std::nullopt;
    PhysicsHit h;
    if (!s->GetPhysicsWorld().Raycast(origin, d, maxDistance, layerMask, triggers, h)) return std::nullopt;
    return Convert(h);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    PhysicsSystem* s = PhysicsSystem::Current();
    Vector3 d;
    if (!s || !Prepare(direction, maxDistance, d)) return out;
    std::vector<PhysicsHit> hits;
    s->GetPhysicsWorld().RaycastAll(origin, d, maxDistance, layerMask, triggers, hits);
    // One output per hit, in the order the physics world returned them; no sorting happens here.
    out.reserve(hits.size());
    for (const PhysicsHit& h : hits) out.push_back(Convert(h));
    return out;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    Vector3 d;
    if (!s || results.empty() || !Prepare(direction, maxDistance, d)) return 0;
    auto& scratch = Scratch(results.size());
    // The span is cut to results.size() because scratch may be larger. After an earlier call for
    // 64, a request for 8 must not offer 64 slots, or the loop below could write past the caller's
    // span.
    const int n = s->GetPhysicsWorld().RaycastNonAlloc(origin, d, maxDistance, layerMask, triggers,
                                                       std::span<PhysicsHit>(scratch.data(), results.size()));
    for (int i = 0; i < n; ++i)
        results[static_cast<std::size_t>(i)] = Convert(scratch[static_cast<std::size_t>(i)]);
    return n;
}

std::optional<RaycastHit> Physics::BoxCast(const Vector3& center, const Vector3& halfExtents,
                                           const Vector3& direction, const Quaternion& orientation,
                                           float maxDistance, std::uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    Vector3 d;
    if (!s || !Prepare(direction, maxDistance, d)) return std::nullopt;
    PhysicsHit h;
    // Only the direction is normalised; halfExtents are half the box's edge lengths and go through
    // unchanged, as does the orientation.
    if (!s->GetPhysicsWorld().BoxCast(center, halfExtents, orientation, d, maxDistance, layerMask, triggers,
                                      h))
        return std::nullopt;
    return Convert(h);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return out;
    std::vector<ColliderId> ids;
    s->GetPhysicsWorld().OverlapSphere(position, radius, layerMask, triggers, ids);
    // The physics world answers with ids, which the system maps back to components.
    for (ColliderId id : ids) out.push_back(s->ColliderOf(id));
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s || results.empty()) return 0;
    auto& ids = ScratchIds(results.size());
    const int n = s->GetPhysicsWorld().OverlapSphereNonAlloc(
        position, radius, layerMask, triggers, std::span<ColliderId>(ids.data(), results.size()));
    // Only the first n entries are written; those after them keep what the caller had there, so
    // the returned count must be respected.
    for (int i = 0; i < n; ++i)
        results[static_cast<std::size_t>(i)] = s->ColliderOf(ids[static_cast<std::size_t>(i)]);
    return n;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The setting is not remembered here: a call made while no system is current has no effect on
    // one that becomes current later.
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->GetPhysicsWorld().IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsSystem* s = PhysicsSystem::Current();
    // Without a current system the answer is false, meaning the pair is not ignored.
    return s && s->GetPhysicsWorld().GetIgnoreLayerCollision(a, b);
}
void Physics::SetGravity(const Vector3& g) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->GetPhysicsWorld().SetGravity(g);
}

}  // namespace vantora
