#pragma once
// The level's exit pad. The ninja reaching it wins (the ninja asks the pad for its sound); any
// other loose physics body that enters is lifted away and switched off a second later.
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/IExitPad.h"

namespace vantora::game {

class Exit : public Component, public IExitPad {
  public:
    // Upward velocity change given to a lifted body, metres per second.
    static constexpr float kLiftSpeed = 50;
    // Game seconds from the lift to switching the body's object off.
    static constexpr float kRemoveDelay = 1;

    Handle<AudioSource> teleportSound;

    void PlaySound() override;

    std::string TypeName() const override { return "Exit"; }
    void OnTriggerEnter(Collider& other) override;

  private:
    Routine RemoveLater(Handle<GameObject> body);
};

}  // namespace vantora::game
