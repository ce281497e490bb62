#pragma once
// The physics simulation of one game world, on Bullet (kept behind a pimpl so no Bullet
// header reaches game code). Colliders and bodies are addressed by ids; owners pass an opaque
// `user` pointer that queries and contact events hand back.
//
// Contacts: after each Step, Events() lists the contact changes of that step in a fixed
// order: all trigger events (enters, then stays, then exits), then all solid collision events
// (enters, stays, exits); within each group pairs go by ascending (a, b) collider index.
// A pair counts as touching while its shapes are within 0.01 m. Solid contacts need a
// dynamic body on one side; triggers meet anything that has a body (kinematic or dynamic);
// two colliders without bodies never meet.
//
// Fast bodies: a kinematic body moved with MovePosition is swept from its old to its new
// position; it stops just short of the first solid collider in its way (and reports that
// contact), and reports every trigger it crosses before that. Dynamic bodies use Bullet's
// continuous collision.
//
// Sleep: a dynamic body that has rested for a while falls asleep (it stops being simulated, so
// it reports no moves); forces, velocities, poses and changes of its own wake it, as do awake
// bodies meeting it and changes of colliders it rests on or against.
//
// Static walls: boxes added with AddStaticWalls are also kept in a StaticWallIndex, and ray
// casts test them there (exactly the same geometry) instead of through Bullet.
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/ChangeGrid.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/StaticWallIndex.h"

namespace vantora {

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // From now on the physics library's own allocations go through the global operator new and
    // delete, so allocation counts see them too. Call before the first world is made.
    static void RouteLibraryAllocationsThroughNew();

    void SetGravity(const Vector3& g);
    Vector3 Gravity() const;

    // Layer collision matrix (32 x 32, symmetric, all on by default).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // --- colliders -------------------------------------------------------------------
    ColliderId AddCollider(const ShapeDesc& shape, const Vector3& position, const Quaternion& rotation,
                           int layer, bool isTrigger, void* user);
    // The level's static walls and floor as one solid collider made of upright boxes.
    ColliderId AddStaticWalls(std::span<const WallBox> boxes, int layer, void* user);
    void RemoveCollider(ColliderId id);
    bool IsAlive(ColliderId id) const;
    // A disabled collider leaves the world: no contacts, no query hits. Disabling ends its
    // contacts at once; their exit events are queued for TakeRemovalEvents. Its Bullet objects
    // stay allocated (parked), so enabling it again allocates nothing.
    void SetColliderEnabled(ColliderId id, bool enabled);
    void SetColliderLayer(ColliderId id, int layer);
    void SetColliderTrigger(ColliderId id, bool isTrigger);
    void SetColliderShape(ColliderId id, const ShapeDesc& shape);
    // Moves a collider that has no body of its own (static or following a body).
    void SetColliderPose(ColliderId id, const Vector3& position, const Quaternion& rotation);
    int ColliderLayer(ColliderId id) const;
    bool ColliderIsTrigger(ColliderId id) const;
    void* ColliderUser(ColliderId id) const;
    // The body whose shape this collider is, or an invalid id.
    BodyId ColliderBody(ColliderId id) const;

    // --- bodies ----------------------------------------------------------------------
    // A rigid body whose shape is `shapeFrom` (may be invalid: a body without a shape).
    BodyId AddBody(const BodyDesc& desc, ColliderId shapeFrom, const Vector3& position,
                   const Quaternion& rotation, void* user);
    void RemoveBody(BodyId id);
    bool IsBodyAlive(BodyId id) const;
    // Gives the body another collider's shape (or none); the collider becomes the body's.
    void SetBodyCollider(BodyId id, ColliderId collider);
    ColliderId BodyCollider(BodyId id) const;
    // A disabled body is parked like a disabled collider and is not simulated; enabled again
    // it starts at rest, without the velocity, forces or pending moves it had.
    void SetBodyEnabled(BodyId id, bool enabled);
    void SetKinematic(BodyId id, bool kinematic);
    bool IsKinematic(BodyId id) const;
    void SetUseGravity(BodyId id, bool on);
    bool UseGravity(BodyId id) const;
    void SetMass(BodyId id, float mass);
    float Mass(BodyId id) const;
    void SetDrag(BodyId id, float drag, float angularDrag);
    void SetConstraints(BodyId id, std::uint32_t constraints);
    std::uint32_t Constraints(BodyId id) const;
    // Continuous collision for a dynamic body (on by default).
    void SetContinuous(BodyId id, bool on);

    Vector3 Position(BodyId id) const;
    Quaternion Rotation(BodyId id) const;
    // Teleports the body (no sweep, no velocity change).
    void SetPose(BodyId id, const Vector3& position, const Quaternion& rotation);
    // Moves a kinematic body to `position` during the next step (swept, see above); for a
    // dynamic body the same as SetPose.
    void MovePosition(BodyId id, const Vector3& position);
    void MoveRotation(BodyId id, const Quaternion& rotation);
    Vector3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, const Vector3& v);
    Vector3 AngularVelocity(BodyId id) const;  // radians per second
    void SetAngularVelocity(BodyId id, const Vector3& w);
    void AddForce(BodyId id, const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(BodyId id, const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(BodyId id, const Vector3& torque, ForceMode mode = ForceMode::Force);

    // --- joints (ragdolls) -----------------------------------------------------------
    // Joins two bodies at a world anchor; swing and twist limits in degrees (0 = locked).
    // Joined bodies do not collide with each other.
    JointId AddJoint(BodyId a, BodyId b, const Vector3& worldAnchor, float swingLimit, float twistLimit);
    void RemoveJoint(JointId id);

    // --- simulation ------------------------------------------------------------------
    // One step of `dt` seconds, then the contact events of that step.
    void Step(float dt);
    const std::vector<ContactEvent>& Events() const;
    // Exit events made by disabling or removing colliders since the last call; cleared by it.
    std::span<const ContactEvent> TakeRemovalEvents();

    // --- queries (unit direction; `mask` is a layer bit mask) --------------------------
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                 QueryTriggerInteraction triggers, PhysicsHit& hit) const;
    // Every collider the ray enters (each once, at its nearest hit), sorted by distance.
    void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                    QueryTriggerInteraction triggers, std::vector<PhysicsHit>& out) const;
    // The nearest hits that fit into `out`, sorted by distance; returns how many were written.
    int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, float maxDistance,
                        std::uint32_t mask, QueryTriggerInteraction triggers,
                        std::span<PhysicsHit> out) const;
    // Bullet-only ray against everything, walls included (reference for tests and figures).
    bool RaycastBullet(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                       QueryTriggerInteraction triggers, PhysicsHit& hit) const;
    // Sweeps an oriented box along `direction`. Colliders the box overlaps where it starts
    // are not reported (it moves out of them unseen); it reports the first other collider
    // it touches, with the distance travelled.
    bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                 const Vector3& direction, float maxDistance, std::uint32_t mask,
                 QueryTriggerInteraction triggers, PhysicsHit& hit) const;
    // Colliders that overlap a sphere (each once).
    void OverlapSphere(const Vector3& center, float radius, std::uint32_t mask,
                       QueryTriggerInteraction triggers, std::vector<ColliderId>& out) const;
    int OverlapSphereNonAlloc(const Vector3& center, float radius, std::uint32_t mask,
                              QueryTriggerInteraction triggers, std::span<ColliderId> out) const;

    // Many rays from one spot (a vision sweep): gathers once the colliders on `mask` (walls
    // aside) whose bounds meet the disc of `radius` around `center` on the floor plan; until
    // ClearRayFocus, a Raycast on that mask whose path stays inside the disc tests only those.
    // Results are the same as without the focus. Do not change colliders while it is set.
    void SetRayFocus(const Vector3& center, float radius, std::uint32_t mask,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) const;
    void ClearRayFocus() const;

    // --- changes, for reusing ray results (vision sweeps) ------------------------------
    // Grows with every change of a collider: added, removed, switched, reshaped, moved (also by
    // the simulation), or its layer or trigger flag changed; walls rebuilt.
    std::uint64_t ChangeSerial() const;
    // Whether a collider on the layers of `mask` changed within `radius` (on the floor plan) of
    // `center` after `serial`: when not, rays on `mask` from within that disc and no longer
    // than the radius strike what they struck then. Exact on the safe side: it may say changed
    // when nothing did, never the other way.
    bool ChangedSince(std::uint64_t serial, const Vector3& center, float radius, std::uint32_t mask) const;
    // Where on the floor plan colliders on `mask` changed after `serial` near `center` (see
    // ChangeGrid::ChangesSince; old and new bounds of each change). False when not all are known.
    bool ChangesSince(std::uint64_t serial, const Vector3& center, float radius, std::uint32_t mask,
                      std::vector<ChangeGrid::Bounds>& out) const;

    const StaticWallIndex& Walls() const;
    int ColliderCount() const;

    struct Impl;  // opaque: the Bullet side

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantora
