/*
 * Ties collider components to the physics system: enabling registers, disabling parks and
 * destroying unregisters. Setters store the field first and reach the physics world only while id_
 * is valid. The box, sphere and capsule shapes are worked out afresh from the fields and the
 * object's scale.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace vantora {

void Collider::OnEnable() {
    PhysicsSystem::Get(GetWorld()).Register(*this);
}
void Collider::OnDisable() {
    PhysicsSystem::Get(GetWorld()).Park(*this);
}
void Collider::OnDestroy() {
    // Either id means the system still holds something for this collider; with neither there is
    // nothing to give back.
    if (id_.Valid() || parked_.Valid()) PhysicsSystem::Get(GetWorld()).Unregister(*this);
}
void Collider::Reshape() {
    if (id_.Valid()) PhysicsSystem::Get(GetWorld()).Reshape(*this);
}
void Collider::SetIsTrigger(bool trigger) {
    isTrigger = trigger;
    appliedTrigger_ = trigger;
    if (id_.Valid()) PhysicsSystem::Get(GetWorld()).GetPhysicsWorld().SetColliderTrigger(id_, trigger);
}
void Collider::SetCenter(const Vector3& c) {
    center = c;
    Reshape();
}
Rigidbody* Collider::AttachedRigidbody() const {
    return GetGameObject().GetComponentInParent<Rigidbody>();
}

ShapeDesc BoxCollider::Shape() const {
    const Vector3 s = GetTransform().LossyScale();
    ShapeDesc d;
    d.type = ShapeDesc::Type::Box;
    // The centre keeps the scale's sign while the size drops it: scale -2 with centre 1 and size 1
    // gives centre -2 and size 2.
    d.center = center * s;
    d.size = glm::abs(size * s);
    return d;
}
void BoxCollider::SetSize(const Vector3& s) {
    size = s;
    Reshape();
}

ShapeDesc SphereCollider::Shape() const {
    const Vector3 s = glm::abs(GetTransform().LossyScale());
    ShapeDesc d;
    d.type = ShapeDesc::Type::Sphere;
    d.center = center * s;
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    d.radius = radius * std::max({s.x, s.y, s.z});
    return d;
}
void SphereCollider::SetRadius(float r) {
    radius = r;
    Reshape();
}

ShapeDesc CapsuleCollider::Shape() const {
    const Vector3 s = glm::abs(GetTransform().LossyScale());
    ShapeDesc d;
    d.type = ShapeDesc::Type::Capsule;
    d.center = center * s;
    d.radius = radius * std::max(s.x, s.z);
    // The height includes both caps, so it cannot be less than twice the radius: radius 0.5 and
    // height 2 at scale (3, 1, 1) give radius 1.5 and height 3.
    d.height = std::max(height * s.y, 2 * d.radius);
    return d;
}
void CapsuleCollider::SetRadiusAndHeight(float r, float h) {
    radius = r, height = h;
    Reshape();
}

void StaticWallsCollider::SetBoxes(std::vector<WallBox> boxes) {
    boxes_ = std::move(boxes);
    // Shape() says nothing about the boxes, so the collider leaves and rejoins instead of going
    // through Reshape. Without a valid id only boxes_ changes.
    if (Id().Valid()) {  // rebuild: out and in again
        PhysicsSystem& sys = PhysicsSystem::Get(GetWorld());
        sys.Unregister(*this);
        sys.Register(*this);
    }
}

}  // namespace vantora
