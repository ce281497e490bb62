#include "game/combat/FightSound.h"

#include "engine/audio/AudioSource.h"
#include "game/combat/INinja.h"
#include "game/core/ILevelHost.h"

namespace vantora::game {

void PlayFightSound(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (!clip) return;
    if (ILevelHost* level = ILevelHost::Current(); level && level->PlayLevelSound(clip, volume)) return;
    INinja* ninja = INinja::Current();
    if (!ninja) return;
    if (AudioSource* source = ninja->NinjaAudio(); source && source->IsActiveAndEnabled())
        source->PlayOneShot(clip, volume);
}

}  // namespace vantora::game
