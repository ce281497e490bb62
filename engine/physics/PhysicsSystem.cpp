/*
 * Ties a world's components to the simulation in PhysicsWorld. A component that joins gets an id,
 * which sits in `id_` while it takes part and in `parked_` while it is switched off but kept, so
 * at most one of the two is valid. Each fixed step pushes changed fields and poses into the
 * simulation, steps it, writes moved bodies back to their transforms and then hands out the
 * contacts. Changes are found by comparing with the values last applied, which the components
 * carry. Leaving or rebinding ends contacts at once, so component callbacks can run inside
 * Register, Park and Unregister.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace vantora {

// Template and level names of the physics components. They live here because this file is
// linked wherever physics is used, so the registrations always run.
VANTORA_COMPONENT(BoxCollider) {
    f.Field("isTrigger", &BoxCollider::isTrigger);
    f.Field("center", &BoxCollider::center);
    f.Field("size", &BoxCollider::size);
}
VANTORA_COMPONENT(SphereCollider) {
    f.Field("isTrigger", &SphereCollider::isTrigger);
    f.Field("center", &SphereCollider::center);
    f.Field("radius", &SphereCollider::radius);
}
VANTORA_COMPONENT(CapsuleCollider) {
    f.Field("isTrigger", &CapsuleCollider::isTrigger);
    f.Field("center", &CapsuleCollider::center);
    f.Field("radius", &CapsuleCollider::radius);
    f.Field("height", &CapsuleCollider::height);
}
VANTORA_COMPONENT(StaticWallsCollider) {}
VANTORA_COMPONENT(Rigidbody) {
    f.Field("mass", &Rigidbody::mass);
    f.Field("drag", &Rigidbody::drag);
    f.Field("angularDrag", &Rigidbody::angularDrag);
    f.Field("isKinematic", &Rigidbody::isKinematic);
    f.Field("useGravity", &Rigidbody::useGravity);
    // Sum of the freeze flags: position x 2, y 4, z 8; rotation x 16, y 32, z 64.
    f.Field("constraints", &Rigidbody::constraints);
}
VANTORA_COMPONENT(CharacterJoint) {
    f.Field("connectedBody", &CharacterJoint::connectedBody);
    f.Field("anchor", &CharacterJoint::anchor);
    f.Field("swingLimit", &CharacterJoint::swingLimit);
    f.Field("twistLimit", &CharacterJoint::twistLimit);
}
VANTORA_COMPONENT(Ragdoll) {}

PhysicsSystem& PhysicsSystem::Get(World& world) {
    if (auto* s = world.GetSystem<PhysicsSystem>()) return *s;
    return world.AddSystem<PhysicsSystem>();
}

PhysicsSystem* PhysicsSystem::Current() {
    World* w = World::Current();
    return w ? &Get(*w) : nullptr;
}

namespace {
// Warns about a shape that cannot be simulated as given (the world clamps it to a tiny size).
void CheckShape(const Collider& c, const ShapeDesc& s) {
    // A lambda, so the text is built only when there is something to warn about.
    const auto where = [&] { return c.TypeName() + " on '" + c.GetGameObject().Name() + "': "; };
    // Written as !(x > 0) rather than x <= 0, so a NaN size is reported too.
    if (s.type == ShapeDesc::Type::Box && !(s.size.x > 0 && s.size.y > 0 && s.size.z > 0))
        Log::Warning(where() + "size must be positive on every axis (scale included); it is clamped");
    if (s.type != ShapeDesc::Type::Box && !(s.radius > 0))
        Log::Warning(where() + "radius must be positive (scale included); it is clamped");
}
}  // namespace

// A collider that is already in is left alone. One whose parked id is still alive gets its old
// objects back; any other, walls included, gets new ones.
void PhysicsSystem::Register(Collider& c) {
    if (c.id_.Valid()) return;
    const Transform& t = c.GetTransform();
    const int layer = c.GetGameObject().Layer();
    if (physics_.IsAlive(c.parked_)) {
        // Back from the park: catch up with what changed while it was off, then join.
        c.id_ = c.parked_;
        c.parked_ = {};
        // SetColliderShape builds the shape anew, so it is called only when the shape really
        // differs from the one last applied.
        if (!(c.Shape() == c.appliedShape_)) {
            c.appliedShape_ = c.Shape();
            CheckShape(c, c.appliedShape_);
            physics_.SetColliderShape(c.id_, c.appliedShape_);
        }
        physics_.SetColliderTrigger(c.id_, c.isTrigger);
        physics_.SetColliderLayer(c.id_, layer);
        // A collider that a body still holds as its shape takes its pose from that body. Only one
        // with an object of its own is placed here.
        if (!physics_.ColliderBody(c.id_).Valid())
            physics_.SetColliderPose(c.id_, t.Position(), t.Rotation());
        // Switched on last, when shape, trigger flag, layer and pose are all up to date, so it
        // takes part in nothing with old values.
        physics_.SetColliderEnabled(c.id_, true);
    } else if (auto* walls = dynamic_cast<StaticWallsCollider*>(&c)) {
        c.parked_ = {};
        c.id_ = physics_.AddStaticWalls(walls->Boxes(), layer, &c);
    } else {
        c.parked_ = {};
        c.appliedShape_ = c.Shape();
        CheckShape(c, c.appliedShape_);
        c.id_ = physics_.AddCollider(c.appliedShape_, t.Position(), t.Rotation(), layer, c.isTrigger, &c);
    }
    c.appliedTrigger_ = c.isTrigger;
    colliders_.push_back(&c);
    // A body that already has a collider keeps it. A second collider on the object then stays a
    // separate object, which SyncFollowers moves unless the object is static.
    if (auto* rb = c.GetGameObject().GetComponent<Rigidbody>(); rb && rb->id_.Valid())
        if (!physics_.BodyCollider(rb->id_).Valid()) BindBody(*rb);
}

void PhysicsSystem::Park(Collider& c) {
    if (!c.id_.Valid()) return;
    if (dynamic_cast<StaticWallsCollider*>(&c)) {  // walls are rebuilt when they come back
        Unregister(c);
        return;
    }
    const ColliderId id = c.id_;
    physics_.SetColliderEnabled(id, false);
    // `id_` must be empty before FirstCollider runs below, because that takes only colliders with
    // a valid `id_`; otherwise the body would be given this same collider again.
    c.id_ = {};
    c.parked_ = id;
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &c));
    // A body that had this shape takes another collider of its object when there is one; else
    // it keeps this one, shapeless while it is off.
    const BodyId body = physics_.ColliderBody(id);
    if (body.Valid())
        if (auto* rb = c.GetGameObject().GetComponent<Rigidbody>(); rb && rb->id_ == body)
            if (FirstCollider(*rb).Valid()) BindBody(*rb);
    // Comes last because the exit callbacks may switch other components on or off, which re-enters
    // this class; by now the lists and ids are consistent.
    DispatchRemovals();
}

void PhysicsSystem::Unregister(Collider& c) {
    if (!c.id_.Valid()) {
        physics_.RemoveCollider(c.parked_);  // nothing when it holds none
        c.parked_ = {};
        DispatchRemovals();
        return;
    }
    const ColliderId id = c.id_;
    // Read before the removal: afterwards the id is dead and no longer leads to its body.
    const BodyId body = physics_.ColliderBody(id);
    physics_.RemoveCollider(id);
    c.id_ = {};
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &c));
    if (body.Valid())
        if (auto* rb = c.GetGameObject().GetComponent<Rigidbody>(); rb && rb->id_ == body) BindBody(*rb);
    DispatchRemovals();
}

// Pushes the present shape whether or not it changed; SyncFromTransforms does the comparing. Walls
// are left out, as their boxes are fixed when they are added.
void PhysicsSystem::Reshape(Collider& c) {
    if (!c.id_.Valid() || dynamic_cast<StaticWallsCollider*>(&c)) return;
    c.appliedShape_ = c.Shape();
    CheckShape(c, c.appliedShape_);
    physics_.SetColliderShape(c.id_, c.appliedShape_);
}

void PhysicsSystem::Register(Rigidbody& b) {
    if (b.id_.Valid()) return;
    const BodyDesc d = b.Desc();
    // Stored at once, so the next SyncFromTransforms finds no difference and does not push the
    // same fields again.
    b.applied_ = d;
    const Transform& t = b.GetTransform();
    if (physics_.IsBodyAlive(b.parked_)) {
        // Back from the park where its transform is now, with its fields as they are now.
        b.id_ = b.parked_;
        b.parked_ = {};
        physics_.SetKinematic(b.id_, d.isKinematic);
        physics_.SetUseGravity(b.id_, d.useGravity);
        physics_.SetMass(b.id_, d.mass);
        physics_.SetDrag(b.id_, d.drag, d.angularDrag);
        physics_.SetConstraints(b.id_, d.constraints);
        // Placed while still switched off. SetBodyEnabled then clears its velocities, so the body
        // starts at rest where its transform is, not with the motion it had when parked.
        physics_.SetPose(b.id_, t.Position(), t.Rotation());
        physics_.SetBodyEnabled(b.id_, true);
    } else {
        b.parked_ = {};
        b.id_ = physics_.AddBody(d, {}, t.Position(), t.Rotation(), &b);
    }
    // Recorded as already synced; otherwise the next SyncFromTransforms would take this placement
    // for a move made by game code.
    b.lastPosition_ = t.Position(), b.lastRotation_ = t.Rotation();
    bodies_.push_back(&b);
    BindBody(b);
}

// The parked body keeps its link to its collider. While the body is off, that collider takes no
// part in contacts or queries either, even when it is itself enabled.
void PhysicsSystem::Park(Rigidbody& b) {
    if (!b.id_.Valid()) return;
    physics_.SetBodyEnabled(b.id_, false);
    b.parked_ = b.id_;
    b.id_ = {};
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &b));
    DispatchRemovals();
}

void PhysicsSystem::Unregister(Rigidbody& b) {
    physics_.RemoveBody(b.id_.Valid() ? b.id_ : b.parked_);
    b.parked_ = {};
    if (b.id_.Valid()) {
        b.id_ = {};
        bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &b));
    }
    DispatchRemovals();
}

// The order of the object's components decides which collider wins. Parked colliders have no valid
// `id_` and are passed over.
ColliderId PhysicsSystem::FirstCollider(const Rigidbody& b) const {
    for (const auto& comp : b.GetGameObject().Components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && !c->IsDestroyed() && c->id_.Valid() && !dynamic_cast<StaticWallsCollider*>(c)) return c->id_;
    }
    return {};
}

// Changes nothing when the body already has that collider. A real change ends the contacts of the
// colliders involved, so their exits are dispatched here.
void PhysicsSystem::BindBody(Rigidbody& b) {
    physics_.SetBodyCollider(b.id_, FirstCollider(b));
    DispatchRemovals();
}

void PhysicsSystem::SyncFromTransforms() {
    for (Rigidbody* b : bodies_) {
        const BodyDesc d = b->Desc();
        if (!(d == b->applied_)) {
            const BodyDesc was = b->applied_;
            b->applied_ = d;
            // Field by field, because the setters do more than store a value: SetMass wakes the
            // body, for example, and SetKinematic refreshes it and clears its pending moves.
            if (d.isKinematic != was.isKinematic) physics_.SetKinematic(b->id_, d.isKinematic);
            if (d.useGravity != was.useGravity) physics_.SetUseGravity(b->id_, d.useGravity);
            if (d.mass != was.mass) physics_.SetMass(b->id_, d.mass);
            if (d.drag != was.drag || d.angularDrag != was.angularDrag)
                physics_.SetDrag(b->id_, d.drag, d.angularDrag);
            if (d.constraints != was.constraints) physics_.SetConstraints(b->id_, d.constraints);
        }
        const Transform& t = b->GetTransform();
        const Vector3 p = t.Position();
        const Quaternion q = t.Rotation();
        // Differs only when something other than the last sync moved the transform. SetPose places
        // the body there without a sweep and drops a pending MovePosition or MoveRotation, so a
        // transform written by game code wins over both.
        if (p != b->lastPosition_ || q != b->lastRotation_) {
            physics_.SetPose(b->id_, p, q);
            b->lastPosition_ = p, b->lastRotation_ = q;
        }
    }
    for (Collider* c : colliders_) {
        if (c->IsStaticWalls()) continue;
        if (c->isTrigger != c->appliedTrigger_) {
            c->appliedTrigger_ = c->isTrigger;
            physics_.SetColliderTrigger(c->id_, c->isTrigger);
        }
        if (!(c->Shape() == c->appliedShape_)) Reshape(*c);
    }
    SyncFollowers();
}

// Places the colliders that no body carries where their transforms are. It runs before the step,
// and again after SyncToTransforms, because writing the bodies' transforms may have moved
// colliders that follow them.
void PhysicsSystem::SyncFollowers() {
    for (Collider* c : colliders_) {
        const GameObject& g = c->GetGameObject();
        if (physics_.ColliderLayer(c->id_) != g.Layer()) physics_.SetColliderLayer(c->id_, g.Layer());
        if (g.IsStatic() || c->IsStaticWalls() || physics_.ColliderBody(c->id_).Valid()) continue;
        const Transform& t = c->GetTransform();
        physics_.SetColliderPose(c->id_, t.Position(), t.Rotation());
    }
}

void PhysicsSystem::SyncToTransforms() {
    for (Rigidbody* b : bodies_) {
        const Vector3 p = physics_.Position(b->id_);
        const Quaternion q = physics_.Rotation(b->id_);
        if (p == b->lastPosition_ && q == b->lastRotation_) continue;
        Transform& t = b->GetTransform();
        t.SetPositionAndRotation(p, q);
        // Read back from the transform instead of keeping p and q: if it returned slightly
        // different values, the next SyncFromTransforms would see a move and set the body's pose
        // again.
        b->lastPosition_ = t.Position(), b->lastRotation_ = t.Rotation();
    }
}

void PhysicsSystem::PhysicsStep(float dt) {
    SyncFromTransforms();
    physics_.Step(dt);
    SyncToTransforms();
    SyncFollowers();
    const auto& events = physics_.Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ContactEvent e = events[i];
        // The ids carry a generation, so a new collider that took over a freed slot during this
        // dispatch is not mistaken for the old one.
        if (!physics_.IsAlive(e.a) || !physics_.IsAlive(e.b)) continue;  // removed earlier in this dispatch
        Dispatch(e);
    }
}

namespace {
// Calls `f` on every active and enabled component of the collider's object, then of its
// body's object when that is another one. Components added meanwhile are picked up safely.
template <typename F>
void ForEachReceiver(Collider& c, F&& f) {
    GameObject& g = c.GetGameObject();
    auto visit = [&](GameObject& obj) {
        const auto& comps = obj.Components();
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            if (comp->IsActiveAndEnabled()) f(*comp);
        }
    };
    visit(g);
    if (Rigidbody* rb = c.AttachedRigidbody(); rb && &rb->GetGameObject() != &g) visit(rb->GetGameObject());
}
}  // namespace

void PhysicsSystem::Dispatch(const ContactEvent& e) {
    auto* a = static_cast<Collider*>(e.userA);
    auto* b = static_cast<Collider*>(e.userB);
    if (!a || !b) return;
    using K = ContactEvent::Kind;
    const bool exit = e.kind == K::TriggerExit || e.kind == K::CollisionExit;
    // Exits go through even when a side is inactive, since switching a collider off is one way to
    // cause them. Enters and stays need both sides active, as an earlier callback may have
    // switched one off.
    if (!exit && (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled())) return;
    switch (e.kind) {
        case K::TriggerEnter:
            ForEachReceiver(*a, [&](Component& c) { c.OnTriggerEnter(*b); });
            ForEachReceiver(*b, [&](Component& c) { c.OnTriggerEnter(*a); });
            break;
        case K::TriggerStay:
            ForEachReceiver(*a, [&](Component& c) { c.OnTriggerStay(*b); });
            ForEachReceiver(*b, [&](Component& c) { c.OnTriggerStay(*a); });
            break;
        case K::TriggerExit:
            ForEachReceiver(*a, [&](Component& c) { c.OnTriggerExit(*b); });
            ForEachReceiver(*b, [&](Component& c) { c.OnTriggerExit(*a); });
            break;
        default: {
            const Collision forA{b, e.point, e.normal, e.relativeVelocity};
            // The event's normal points from b toward a and its velocity is a's minus b's, so side
            // b gets both negated and each side sees the contact from its own point of view.
            const Collision forB{a, e.point, -e.normal, -e.relativeVelocity};
            if (e.kind == K::CollisionEnter) {
                ForEachReceiver(*a, [&](Component& c) { c.OnCollisionEnter(forA); });
                ForEachReceiver(*b, [&](Component& c) { c.OnCollisionEnter(forB); });
            } else if (e.kind == K::CollisionStay) {
                ForEachReceiver(*a, [&](Component& c) { c.OnCollisionStay(forA); });
                ForEachReceiver(*b, [&](Component& c) { c.OnCollisionStay(forB); });
            } else {
                ForEachReceiver(*a, [&](Component& c) { c.OnCollisionExit(forA); });
                ForEachReceiver(*b, [&](Component& c) { c.OnCollisionExit(forB); });
            }
        }
    }
}

void PhysicsSystem::DispatchRemovals() {
    // Nested switch-offs inside these callbacks append behind; each level handles its own.
    const std::size_t start = pendingRemovals_.size();
    // Copied out before any callback runs, because the span belongs to a buffer that the next
    // TakeRemovalEvents reuses.
    for (const ContactEvent& e : physics_.TakeRemovalEvents()) pendingRemovals_.push_back(e);
    for (std::size_t i = start; i < pendingRemovals_.size(); ++i) {
        // A copy, since a nested call may grow pendingRemovals_ and move its storage while the
        // callbacks still use the event.
        const ContactEvent e = pendingRemovals_[i];
        Dispatch(e);
    }
    // With events 0 to 2 pending here, a callback that parks another collider starts its own level
    // at 3, handles what it appends there and shrinks the list back to 3. This level then goes on
    // with its remaining events.
    pendingRemovals_.resize(start);
}

}  // namespace vantora
