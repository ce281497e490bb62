#pragma once
// The ninja's body when it has a physics rigid body: velocity and rotation go to the body, and
// the physics step moves it (walls stop it).
#include "engine/physics/Rigidbody.h"
#include "game/player/IPlayerBody.h"

namespace vantora::game {

class RigidbodyBody : public IPlayerBody {
  public:
    explicit RigidbodyBody(Rigidbody& rigidbody) : body(&rigidbody) {}
    Vector3 Velocity() const override;
    void SetVelocity(Vector3 velocity) override;
    Quaternion Rotation() const override;
    void SetRotation(Quaternion rotation) override;
    void FreezeRotation() override;

  private:
    Handle<Rigidbody> body;
};

}  // namespace vantora::game
