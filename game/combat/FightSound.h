#pragma once
// Sounds of pick-ups and breakables, played where the player hears them (through the level's
// sound source, else the ninja's).
#include <memory>

#include "engine/audio/AudioClip.h"

namespace vantora {
class World;
}

namespace vantora::game {

// Plays `clip` once at `volume` through the level's sound source (it outlives the ninja), else the
// ninja's, of `world`; nothing without a clip or either source.
void PlayFightSound(World& world, const std::shared_ptr<AudioClip>& clip, float volume);

}  // namespace vantora::game
