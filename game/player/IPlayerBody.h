#pragma once
// The body the ninja moves by velocity each physics step. The physics engine's rigid body is adapted
// to it; TransformBody moves the object's transform directly when there is no physics.
#include "engine/scene/Transform.h"

namespace vantora::game {

class IPlayerBody {
  public:
    virtual ~IPlayerBody() = default;
    virtual Vector3 Velocity() const = 0;
    virtual void SetVelocity(Vector3 velocity) = 0;
    virtual Quaternion Rotation() const = 0;
    virtual void SetRotation(Quaternion rotation) = 0;
    // Stops all turning for good (the lift-off on a win).
    virtual void FreezeRotation() = 0;
    // Advances the body by one step of `dt` seconds when nobody else simulates it.
    virtual void Integrate(float dt) { (void)dt; }
};

// Moves a transform by its velocity: the ninja's body when the level has no physics world.
class TransformBody : public IPlayerBody {
  public:
    explicit TransformBody(Transform& t) : transform(&t) {}
    Vector3 Velocity() const override { return velocity; }
    void SetVelocity(Vector3 v) override { velocity = v; }
    Quaternion Rotation() const override { return transform->Rotation(); }
    void SetRotation(Quaternion q) override {
        if (!frozen) transform->SetRotation(q);
    }
    void FreezeRotation() override { frozen = true; }
    void Integrate(float dt) override { transform->Translate(velocity * dt); }

  private:
    Transform* transform;
    Vector3 velocity{0.0f};
    bool frozen = false;
};

}  // namespace vantora::game
