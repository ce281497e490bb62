/*
 * Offers the clip to the level's host first; when there is no host, or it answers false, the clip
 * goes to the ninja.
 */
#include "game/combat/FightSound.h"

#include "engine/audio/AudioSource.h"
#include "game/combat/INinja.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHost.h"

namespace vantora::game {

void PlayFightSound(World& world, const std::shared_ptr<AudioClip>& clip, float volume) {
    if (!clip) return;
    GameContext& context = GameContext::Of(world);
    if (ILevelHost* level = context.levelHost; level && level->PlayLevelSound(clip, volume)) return;
    INinja* ninja = context.Ninja();
    if (!ninja) return;
    // A missing, inactive or disabled ninja source drops the sound silently.
    if (AudioSource* source = ninja->NinjaAudio(); source && source->IsActiveAndEnabled())
        source->PlayOneShot(clip, volume);
}

}  // namespace vantora::game
