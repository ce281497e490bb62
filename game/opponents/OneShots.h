#pragma once
// One-shot sounds of a guard or the boss through its audio source.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"

namespace vantora::game {

// Plays `clip` once on `source`; nothing when either is missing.
inline void PlayOneShot(AudioSource* source, const std::shared_ptr<AudioClip>& clip) {
    if (source && clip) source->PlayOneShot(clip);
}

// Plays one of `clips`, drawn from the game's random source; nothing when there are none.
inline void PlayRandomOneShot(AudioSource* source, const std::vector<std::shared_ptr<AudioClip>>& clips) {
    if (clips.empty()) return;
    PlayOneShot(source,
                clips[static_cast<std::size_t>(Random::Global().Range(0, static_cast<int>(clips.size())))]);
}

}  // namespace vantora::game
