/*
 * Connects rigid body, joint and ragdoll components to the PhysicsWorld of their game world. A
 * Rigidbody reaches its simulated body through id_, and calls go on to the physics side while that
 * id is valid. Settings with a field here are written to the field first, so they persist without
 * a body, whereas forces and velocities have nowhere to go and are dropped. CharacterJoint needs
 * valid ids on both of its bodies before it can join them, and Ragdoll switches and pushes the
 * bodies below its own object as a group.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vantora {

// Doubles as the test for having a body: callers treat null as "no body" and skip the physics call
// or use a fallback.
PhysicsSystem* Rigidbody::System() const {
    return id_.Valid() ? &PhysicsSystem::Get(GetWorld()) : nullptr;
}

// Snapshot of the setting fields. The setters store it in applied_ after changing their field, so
// a new setting must be copied here too.
BodyDesc Rigidbody::Desc() const {
    BodyDesc d;
    d.mass = mass, d.drag = drag, d.angularDrag = angularDrag;
    d.isKinematic = isKinematic, d.useGravity = useGravity, d.constraints = constraints;
    return d;
}

void Rigidbody::OnEnable() {
    PhysicsSystem::Get(GetWorld()).Register(*this);
}
void Rigidbody::OnDisable() {
    PhysicsSystem::Get(GetWorld()).Park(*this);
}
void Rigidbody::OnDestroy() {
    // Disabling parks the body instead of unregistering it, so a component with only parked_ valid
    // still has to be unregistered here.
    if (id_.Valid() || parked_.Valid()) PhysicsSystem::Get(GetWorld()).Unregister(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic = kinematic;
    applied_ = Desc();
    if (auto* s = System()) s->GetPhysicsWorld().SetKinematic(id_, kinematic);
}
void Rigidbody::SetUseGravity(bool on) {
    useGravity = on;
    applied_ = Desc();
    if (auto* s = System()) s->GetPhysicsWorld().SetUseGravity(id_, on);
}
void Rigidbody::SetMass(float m) {
    mass = m;
    applied_ = Desc();
    if (auto* s = System()) s->GetPhysicsWorld().SetMass(id_, m);
}
void Rigidbody::SetDrag(float d) {
    drag = d;
    applied_ = Desc();
    // The physics call takes both drags at once, so the unchanged angular drag is passed along.
    if (auto* s = System()) s->GetPhysicsWorld().SetDrag(id_, drag, angularDrag);
}
void Rigidbody::SetConstraints(std::uint32_t c) {
    constraints = c;
    applied_ = Desc();
    if (auto* s = System()) s->GetPhysicsWorld().SetConstraints(id_, c);
}
void Rigidbody::SetContinuous(bool on) {
    if (auto* s = System()) s->GetPhysicsWorld().SetContinuous(id_, on);
}

Vector3 Rigidbody::Velocity() const {
    auto* s = System();
    return s ? s->GetPhysicsWorld().Velocity(id_) : Vector3{0};
}
void Rigidbody::SetVelocity(const Vector3& v) {
    if (auto* s = System()) s->GetPhysicsWorld().SetVelocity(id_, v);
}
Vector3 Rigidbody::AngularVelocity() const {
    auto* s = System();
    return s ? s->GetPhysicsWorld().AngularVelocity(id_) : Vector3{0};
}
void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (auto* s = System()) s->GetPhysicsWorld().SetAngularVelocity(id_, w);
}
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (auto* s = System()) s->GetPhysicsWorld().AddForce(id_, force, mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (auto* s = System()) s->GetPhysicsWorld().AddForceAtPosition(id_, force, worldPoint, mode);
}
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (auto* s = System()) s->GetPhysicsWorld().AddTorque(id_, torque, mode);
}
Vector3 Rigidbody::Position() const {
    auto* s = System();
    return s ? s->GetPhysicsWorld().Position(id_) : GetTransform().Position();
}
Quaternion Rigidbody::Rotation() const {
    auto* s = System();
    return s ? s->GetPhysicsWorld().Rotation(id_) : GetTransform().Rotation();
}
void Rigidbody::SetPosition(const Vector3& p) {
    Transform& t = GetTransform();
    t.SetPosition(p);
    if (auto* s = System()) {
        // SetPose takes a whole pose, so the current rotation goes with the new position. The same
        // pose is recorded in the last-pose fields.
        s->GetPhysicsWorld().SetPose(id_, t.Position(), t.Rotation());
        lastPosition_ = t.Position(), lastRotation_ = t.Rotation();
    }
}
void Rigidbody::SetRotation(const Quaternion& q) {
    Transform& t = GetTransform();
    t.SetRotation(q);
    if (auto* s = System()) {
        s->GetPhysicsWorld().SetPose(id_, t.Position(), t.Rotation());
        lastPosition_ = t.Position(), lastRotation_ = t.Rotation();
    }
}
// With a body the transform is not touched here: a kinematic body is swept there during the next
// step. Without one the transform jumps at once.
void Rigidbody::MovePosition(const Vector3& p) {
    if (auto* s = System())
        s->GetPhysicsWorld().MovePosition(id_, p);
    else
        GetTransform().SetPosition(p);
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    if (auto* s = System())
        s->GetPhysicsWorld().MoveRotation(id_, q);
    else
        GetTransform().SetRotation(q);
}

void CharacterJoint::Connect() {
    // Both OnEnable and Start call this, so an existing joint must end it early or the bodies
    // would be joined twice.
    if (id_.Valid() || !connectedBody) return;
    Rigidbody* own = GetComponent<Rigidbody>();
    if (!own || !own->Id().Valid() || !connectedBody->Id().Valid()) return;  // connectedBody is alive here
    PhysicsWorld& w = PhysicsSystem::Get(GetWorld()).GetPhysicsWorld();
    // The anchor is local to this object and becomes a world point from the pose at the moment of
    // connecting.
    id_ = w.AddJoint(own->Id(), connectedBody->Id(), GetTransform().TransformPoint(anchor), swingLimit,
                     twistLimit);
}
void CharacterJoint::Start() {
    Connect();
    // Only Start warns, after trying once more; a failed attempt in OnEnable stays silent.
    if (!id_.Valid())
        Log::Warning("CharacterJoint on '" + GetGameObject().Name() +
                     (connectedBody ? "': its body or connectedBody is not enabled; no joint"
                                    : "': connectedBody is not set; no joint"));
}
void CharacterJoint::OnEnable() {
    Connect();
}
void CharacterJoint::OnDisable() {
    if (id_.Valid()) PhysicsSystem::Get(GetWorld()).GetPhysicsWorld().RemoveJoint(id_);
    // Without this reset Connect would take the removed joint for a live one and never join again.
    id_ = {};
}

}  // namespace vantora

namespace vantora {

std::vector<Rigidbody*> Ragdoll::Bodies() const {
    std::vector<Rigidbody*> out;
    for (Rigidbody* b : GetGameObject().GetComponentsInChildren<Rigidbody>(true))
        if (&b->GetGameObject() != &GetGameObject()) out.push_back(b);
    return out;
}

// On makes the bodies dynamic with colliders enabled; off makes them kinematic with colliders
// disabled.
void Ragdoll::SetSimulated(bool on) {
    simulated_ = on;
    for (Rigidbody* b : Bodies()) {
        b->SetIsKinematic(!on);
        for (Collider* c : b->GetGameObject().GetComponents<Collider>()) c->SetEnabled(on);
    }
}

// Each body gets the full force, not a share: 10 units on 5 bodies adds up to 50.
void Ragdoll::AddForce(const Vector3& force, ForceMode mode) {
    for (Rigidbody* b : Bodies()) b->AddForce(force, mode);
}

}  // namespace vantora
