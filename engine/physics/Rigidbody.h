#pragma once
// A rigid body on an object. Its shape is the first collider on the same object (colliders
// on child objects without bodies of their own move with it but do not push). Fields are
// read when the body is enabled and checked again before every physics step; the setters
// apply a change at once.
//
// Switched off, a body keeps its physics objects, parked; switched on again it starts afresh
// where its transform is, without its old motion or contacts.
//
// Transforms: before each physics step a transform moved by game code teleports the body;
// after it the body's pose is written back to the transform. MovePosition on a kinematic
// body is swept (see PhysicsWorld), so fast kinematic bodies never pass through walls.
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace vantora {

class PhysicsSystem;

class Rigidbody : public Component {
  public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;
    std::uint32_t constraints = kFreezeNone;

    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool kinematic);
    void SetUseGravity(bool on);
    void SetMass(float m);
    void SetDrag(float d);
    void SetConstraints(std::uint32_t c);
    // Continuous collision of a dynamic body (on by default).
    void SetContinuous(bool on);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Pose of the body (where the next step starts).
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports body and transform.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    // Moves during the next step (swept when kinematic).
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    BodyId Id() const { return id_; }

    std::string TypeName() const override { return "Rigidbody"; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsSystem;
    PhysicsSystem* System() const;
    BodyDesc Desc() const;
    BodyId id_;
    BodyId parked_;            // kept while switched off, for the next switch-on
    BodyDesc applied_;         // flags as the physics world has them
    Vector3 lastPosition_{0};  // pose last exchanged with the transform
    Quaternion lastRotation_{1, 0, 0, 0};
};

// Joins this object's body to `connectedBody` at `anchor` (in this object's frame), with
// swing and twist limits in degrees. Made when enabled (both bodies must be enabled first),
// removed when disabled. The two bodies do not collide with each other.
class CharacterJoint : public Component {
  public:
    Handle<Rigidbody> connectedBody;
    Vector3 anchor{0};
    float swingLimit = 40.0f;
    float twistLimit = 20.0f;

    std::string TypeName() const override { return "CharacterJoint"; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Connect();
    JointId id_;
};

}  // namespace vantora

namespace vantora {

// The bodies of a character's ragdoll: every Rigidbody on the objects below this one (not
// on this object itself), animated (kinematic) or simulated, with their colliders.
class Ragdoll : public Component {
  public:
    // Simulated: the bodies fall under physics and their colliders join the world;
    // animated: kinematic bodies that follow their transforms, colliders off.
    void SetSimulated(bool on);
    bool IsSimulated() const { return simulated_; }
    // Adds an impulse (or force, per mode) to every body.
    void AddForce(const Vector3& force, ForceMode mode);
    std::vector<Rigidbody*> Bodies() const;

    std::string TypeName() const override { return "Ragdoll"; }

  private:
    bool simulated_ = false;
};

}  // namespace vantora
