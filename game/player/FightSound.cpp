/*
 * Offers the clip to the level first and turns to the ninja's source only when there is no level
 * or it returns false.
 */
#include "game/player/FightSound.h"

#include "engine/audio/AudioSource.h"
#include "game/player/ILevelHost.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void PlayFightSound(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (!clip) return;
    if (ILevelHost* level = ILevelHost::Current(); level && level->PlayLevelSound(clip, volume)) return;
    PlayerController* ninja = PlayerController::Instance();
    if (!ninja) return;
    // A disabled or inactive source is passed over, leaving the clip unplayed.
    if (AudioSource* source = ninja->audioSource.Get(); source && source->IsActiveAndEnabled())
        source->PlayOneShot(clip, volume);
}

}  // namespace vantora::game
