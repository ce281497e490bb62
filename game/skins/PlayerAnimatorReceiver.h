#pragma once
// On a skin's model: hands the walk animation's footstep events to the current ninja.
#include "engine/animation/AnimationReceivers.h"
#include "engine/scene/Component.h"

namespace vantora::game {

class PlayerAnimatorReceiver : public Component, public AnimationEventReceiver {
  public:
    std::string TypeName() const override { return "PlayerAnimatorReceiver"; }
    void OnAnimationEvent(const AnimationEvent& event) override;
    // Plays a footstep on the current ninja (none in the photo booth).
    void Footstep();
};

}  // namespace vantora::game
