#include "game/combat/FightSound.h"

#include <string>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/combat/INinja.h"
#include "game/core/ILevelHost.h"

namespace vantora::game {

std::shared_ptr<AudioClip> LoadFightSound(const AssetRef& ref, std::string_view owner,
                                          std::string_view field) {
    if (ref.Empty()) return nullptr;
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) return nullptr;
    std::string error;
    auto path = assets->Database().FilePath(ref.address, AssetKind::Sound, &error);
    if (!path) {
        Log::Error(std::string(owner) + ": field '" + std::string(field) + "': " + error);
        return nullptr;
    }
    return AudioClip::Load(path->string());
}

void PlayFightSound(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (!clip) return;
    if (ILevelHost* level = ILevelHost::Current(); level && level->PlayLevelSound(clip, volume)) return;
    INinja* ninja = INinja::Current();
    if (!ninja) return;
    if (AudioSource* source = ninja->NinjaAudio(); source && source->IsActiveAndEnabled())
        source->PlayOneShot(clip, volume);
}

}  // namespace vantora::game
