#pragma once
// On the boss's animated model: forwards its animation events ("Shoot", "Footstep") to the Boss
// on the same object or above.
#include <string>

#include "engine/animation/AnimationReceivers.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora::game {

class Boss;

class BossAnimatorReceiver : public Component, public AnimationEventReceiver {
  public:
    std::string TypeName() const override { return "BossAnimatorReceiver"; }
    void Awake() override;
    void OnAnimationEvent(const AnimationEvent& event) override;
    Handle<Boss> enemy;
};

}  // namespace vantora::game
