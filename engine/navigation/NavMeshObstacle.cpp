/*
 * Keeps one volume registered with the navigation system while the obstacle is enabled. OnEnable
 * adds it, Update replaces it once the object has moved and come to rest, and OnDisable removes
 * it; id_ is -1 while none is held.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <cmath>

#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace vantora {

WallBox NavMeshObstacle::WorldBox() const {
    const Transform& t = GetTransform();
    const Vector3 scale = glm::abs(t.LossyScale());
    WallBox b;
    b.center = t.TransformPoint(center);
    // Mirrored scales still give a positive extent: size 2 at scale -3 becomes 3.
    b.halfExtents = glm::abs(size) * scale * 0.5f;
    b.yaw = t.Yaw();
    return b;
}

void NavMeshObstacle::OnEnable() {
    marked_ = WorldBox();
    lastPosition_ = GetTransform().Position();
    resting_ = 0;
    id_ = NavigationSystem::Get(GetWorld()).AddVolume(marked_, gate, closed);
}

void NavMeshObstacle::Update() {
    if (id_ < 0) return;
    const Vector3 p = GetTransform().Position();
    resting_ = glm::length(p - lastPosition_) < 1e-3f ? resting_ + Time::DeltaTime() : 0.0f;
    lastPosition_ = p;
    const WallBox now = WorldBox();
    const Vector3 d = now.center - marked_.center;
    // The shift is measured from the registered box, so small moves add up: 0.2 m on both x and z
    // gives 0.08, above the limit of 0.0625.
    if (resting_ < kRestToRemark || d.x * d.x + d.z * d.z < kMoveToRemark * kMoveToRemark) return;
    NavigationSystem& nav = NavigationSystem::Get(GetWorld());
    nav.RemoveVolume(id_);
    marked_ = now;
    id_ = nav.AddVolume(marked_, gate, closed);
}

void NavMeshObstacle::OnDisable() {
    if (id_ < 0) return;
    // The world's systems may already be gone while it is torn down.
    if (NavigationSystem* nav = GetWorld().GetSystem<NavigationSystem>()) nav->RemoveVolume(id_);
    id_ = -1;
}

void NavMeshObstacle::SetClosed(bool value) {
    // Stored even without a volume, so the next OnEnable registers this state.
    closed = value;
    if (id_ < 0) return;
    if (NavigationSystem* nav = GetWorld().GetSystem<NavigationSystem>()) nav->SetGateClosed(id_, value);
}

}  // namespace vantora
