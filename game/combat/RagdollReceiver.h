#pragma once
// On the bones of an opponent's ragdoll: tells the owner when a bone strikes an obstacle.
#include "engine/scene/World.h"
#include "game/core/IRagdollHitReceiver.h"

namespace vantora::game {

class RagdollReceiver : public Component {
  public:
    std::string TypeName() const override { return "RagdollReceiver"; }
    // Finds the receiver on its object or a parent; switches itself off without one.
    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;

    IRagdollHitReceiver* Receiver() const { return receiver; }

  private:
    IRagdollHitReceiver* receiver = nullptr;  // on this object or a parent, which outlives the bone
};

}  // namespace vantora::game
