#pragma once
// What the ninja and the boss need from the level's director: whether play runs, where to report
// the end, and the contract being played.
// The level controller implements it and registers itself in its world's GameContext while it
// lives; without one (a level opened on its own) the ninja waits.
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace vantora {
class AudioClip;
}

namespace vantora::game {

class ILevelHost {
  public:
    virtual ~ILevelHost() = default;
    // Play is running.
    virtual bool LevelStarted() const = 0;
    // The ninja reached the exit (or the boss died).
    virtual void LevelWon() = 0;
    // The ninja died.
    virtual void LevelLost() = 0;
    // The ninja moved for the first time; the tutorial's control hint goes away.
    virtual void TurnOffControlHint() = 0;
    // Plays a pick-up, unlock or breakage sound through the level's own source, which goes on
    // after the ninja dies; false when the level has none (the caller then uses the ninja's).
    virtual bool PlayLevelSound(const std::shared_ptr<AudioClip>&, float) { return false; }
    // The name key of the running contract's target (the boss's title), or empty.
    virtual std::string ContractTargetName() const { return {}; }

    // Raised by the host when play starts, after its start screen; a boss begins its intro then.
    static inline Event<> OnLevelStarted;
};

}  // namespace vantora::game
