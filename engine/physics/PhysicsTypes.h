#pragma once
// Plain types shared by the physics world, its components and game code. No Bullet here.
#include <cstdint>

#include "engine/core/Math.h"

namespace vantora {

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

// How AddForce treats its vector: a force or an acceleration applied over the step, or an
// impulse or a velocity change applied at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move or turn along (bit flags, combinable).
enum RigidbodyConstraints : std::uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Handle of a collider or body inside a PhysicsWorld; reads invalid once removed.
struct PhysicsId {
    std::uint32_t index = 0xFFFFFFFFu;
    std::uint32_t generation = 0;
    bool Valid() const { return index != 0xFFFFFFFFu; }
    bool operator==(const PhysicsId&) const = default;
};
using ColliderId = PhysicsId;
using BodyId = PhysicsId;
using JointId = PhysicsId;

// The shape of one collider in its object's frame (scale already applied by the caller).
struct ShapeDesc {
    enum class Type { Box, Sphere, Capsule };
    Type type = Type::Box;
    Vector3 center{0};
    Vector3 size{1};      // box: full size
    float radius = 0.5f;  // sphere and capsule
    float height = 2.0f;  // capsule: full height along local +Y, caps included
    bool operator==(const ShapeDesc&) const = default;
};

// Mass properties and flags of a rigid body.
struct BodyDesc {
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool isKinematic = false;
    bool useGravity = true;
    std::uint32_t constraints = kFreezeNone;
    bool operator==(const BodyDesc&) const = default;
};

// One query hit. `distance` is along the ray (or the swept shape's travel).
struct PhysicsHit {
    ColliderId collider;
    void* user = nullptr;  // the owner given when the collider was added
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
};

// A contact change found by a step, between colliders `a` and `b`.
struct ContactEvent {
    enum class Kind : std::uint8_t {
        TriggerEnter,
        TriggerStay,
        TriggerExit,
        CollisionEnter,
        CollisionStay,
        CollisionExit
    };
    Kind kind;
    ColliderId a, b;
    void* userA = nullptr;
    void* userB = nullptr;
    Vector3 point{0};             // first contact point (exits repeat the last known one)
    Vector3 normal{0};            // points from b toward a
    Vector3 relativeVelocity{0};  // velocity of a minus velocity of b
};

}  // namespace vantora
