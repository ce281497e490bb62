#pragma once
// What guards, the boss, bullets, pick-up sounds and mechanisms ask of the ninja. The
// PlayerController implements it and publishes itself in its world's GameContext while it lives,
// so nothing below the player names the player's types.
#include "engine/scene/GameObject.h"

namespace vantora {
class AudioSource;
}

namespace vantora::game {

class INinja {
  public:
    virtual ~INinja() = default;
    // The ninja's object (followed by cameras and guards, parent of effects shown on it).
    virtual GameObject& NinjaObject() = 0;
    virtual Vector3 Position() const = 0;
    // A hit taken; only `amount` matters to the ninja.
    virtual void Damage(int amount, Vector3 from, float force, bool customPayload) = 0;
    virtual bool HasKey() const = 0;
    virtual void SetHasKey(bool value) = 0;
    virtual void BlockInput(bool hidePad) = 0;
    virtual void UnblockInput() = 0;
    // Ends the level as won (once); a boss's win leaves the ninja in place.
    virtual void Won(bool wasBoss) = 0;
    // The ninja's own sound source (footsteps, impacts), or null.
    virtual AudioSource* NinjaAudio() const = 0;
};

}  // namespace vantora::game
