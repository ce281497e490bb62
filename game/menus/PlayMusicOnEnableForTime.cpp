/*
 * Plays a clip as music when its object is enabled and schedules the level music to follow; Awake
 * resolves the clip that OnEnable needs.
 */
#include "game/menus/PlayMusicOnEnableForTime.h"

#include "engine/assets/Registry.h"
#include "engine/audio/SoundLibrary.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/core/ILevelMenuHost.h"

namespace vantora::game {

VANTORA_COMPONENT(PlayMusicOnEnableForTime) {
    f.Field("clip", &PlayMusicOnEnableForTime::clipAddress, AssetKind::Sound);
}

void PlayMusicOnEnableForTime::Awake() {
    if (!clip) clip = SoundLibrary::Of(GetWorld()).Clip(clipAddress, "PlayMusicOnEnableForTime", "clip");
}

void PlayMusicOnEnableForTime::OnEnable() {
    IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost;
    ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost;
    // Both hosts are required up front, since without the level host nothing would bring the level
    // music back.
    if (!clip || !gm || !level) return;
    gm->PlayMusic(clip);
    level->PlayMusicDelayed(4);
}

}  // namespace vantora::game
