#pragma once
// Sounds of pick-ups and breakables: loading a clip by address, and playing one where the player
// hears it (through the level's sound source, else the ninja's).
#include <memory>
#include <string_view>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"

namespace vantora::game {

// The clip at `ref`, or null (an empty address, no asset system, or an error logged naming
// `owner` and `field`).
std::shared_ptr<AudioClip> LoadFightSound(const AssetRef& ref, std::string_view owner,
                                          std::string_view field);
// Plays `clip` once at `volume` through the level's sound source (it outlives the ninja), else the
// ninja's; nothing without a clip or either source.
void PlayFightSound(const std::shared_ptr<AudioClip>& clip, float volume);

}  // namespace vantora::game
