#pragma once
// Colliders: box, sphere and capsule on an object, and the level's static walls. A collider
// joins the physics world while it is enabled and its object active; switching either off
// takes it out at once and ends its contacts (the other side gets its exit callback then).
// A switched-off collider keeps its physics objects, parked, so a pooled object switched on
// and off allocates nothing; they are freed when the collider is destroyed.
// Fields (shape, centre, isTrigger) and the object's scale and layer are read when the
// collider is enabled and checked again before every physics step, so setting a field right
// after AddComponent works; the setters apply a change at once.
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/StaticWallIndex.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace vantora {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
  public:
    bool isTrigger = false;
    Vector3 center{0};  // shape centre in the object's frame

    void SetIsTrigger(bool trigger);
    void SetCenter(const Vector3& c);
    // The body this collider moves with: one on its own object, else the nearest parent's.
    Rigidbody* AttachedRigidbody() const;
    // The owning component: on this collider's object or its parents (nearest first).
    template <typename T>
    T* FindOwner() const {
        return GetGameObject().GetComponentInParent<T>();
    }
    ColliderId Id() const { return id_; }
    // The shape in world units as the physics world gets it.
    virtual ShapeDesc Shape() const = 0;
    // The level's static walls (a StaticWallsCollider), told without a cast on the step's path.
    virtual bool IsStaticWalls() const { return false; }

    std::string TypeName() const override { return "Collider"; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void Reshape();

  private:
    friend class PhysicsSystem;
    ColliderId id_;
    ColliderId parked_;       // kept while switched off, for the next switch-on
    ShapeDesc appliedShape_;  // as the physics world has it
    bool appliedTrigger_ = false;
};

class BoxCollider : public Collider {
  public:
    Vector3 size{1};
    void SetSize(const Vector3& s);
    ShapeDesc Shape() const override;
    std::string TypeName() const override { return "BoxCollider"; }
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    void SetRadius(float r);
    ShapeDesc Shape() const override;
    std::string TypeName() const override { return "SphereCollider"; }
};

// Upright capsule (along the object's +Y).
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;  // full height, caps included
    void SetRadiusAndHeight(float r, float h);
    ShapeDesc Shape() const override;
    std::string TypeName() const override { return "CapsuleCollider"; }
};

// The level's static walls and floor: upright boxes in world coordinates, solid, one
// collider. Ray casts test them through a flat grid index (see StaticWallIndex).
class StaticWallsCollider : public Collider {
  public:
    // Replaces the boxes (takes effect at once when enabled).
    void SetBoxes(std::vector<WallBox> boxes);
    const std::vector<WallBox>& Boxes() const { return boxes_; }
    ShapeDesc Shape() const override { return {}; }
    bool IsStaticWalls() const override { return true; }
    std::string TypeName() const override { return "StaticWallsCollider"; }

  private:
    std::vector<WallBox> boxes_;
};

// What a solid contact tells each side: the other collider, the first contact point, the
// normal pointing from the other collider toward the receiver, and the receiver's velocity
// relative to the other.
struct Collision {
    Collider* collider = nullptr;
    Vector3 point{0};
    Vector3 normal{0};
    Vector3 relativeVelocity{0};
    GameObject& GetGameObject() const { return collider->GetGameObject(); }
    Transform& GetTransform() const { return collider->GetTransform(); }
    Rigidbody* GetRigidbody() const { return collider->AttachedRigidbody(); }
};

}  // namespace vantora
