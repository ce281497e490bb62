#pragma once
// The key icon near the ninja: shown while it carries a key, plays its unlock animation and sound
// when a door takes the key, and hides at the end of that animation.
#include <memory>

#include "engine/animation/Animation.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/World.h"

namespace vantora::game {

class KeyDisplay : public Component {
  public:
    std::string TypeName() const override { return "KeyDisplay"; }
    void Awake() override;

    // Stops the unlock animation, resets the icon to unit scale and shows it.
    void Activate();
    // Plays the unlock sound and animation (without one, the icon swells); it hides once it ends.
    void Deactivate();
    // Hides the icon.
    void TurnOff();

    Handle<Animation> myAnimation;  // the unlock animation; may be empty
    std::shared_ptr<AudioClip> unlockSound;
    AssetRef unlockSoundAddress;  // authored: loaded into unlockSound
    float unlockSeconds = 0.5f;   // length of the unlock animation

  private:
    Routine TurnOffLater(float seconds);
    RoutineHandle turnOff;
};

}  // namespace vantora::game
