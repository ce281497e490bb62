/*
 * Switches the music to this component's own clip each time it is enabled, then asks the level to
 * start its music with a delay of 4.
 */
#include "game/flow/PlayMusicOnEnableForTime.h"

#include "engine/assets/Registry.h"
#include "engine/audio/SoundLibrary.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"

namespace vantora::game {

VANTORA_COMPONENT(PlayMusicOnEnableForTime) {
    f.Field("clip", &PlayMusicOnEnableForTime::clipAddress, AssetKind::Sound);
}

void PlayMusicOnEnableForTime::Awake() {
    if (!clip) clip = SoundLibrary::Of(GetWorld()).Clip(clipAddress, "PlayMusicOnEnableForTime", "clip");
}

void PlayMusicOnEnableForTime::OnEnable() {
    GameManager* gm = GameContext::Of(GetWorld()).gameManager;
    LevelController* level = GameContext::Of(GetWorld()).level;
    // All three are needed: with one missing, the current music stays and the level gets no
    // delayed start.
    if (!clip || !gm || !level) return;
    gm->PlayMusic(clip);
    level->PlayMusicDelayed(4);
}

}  // namespace vantora::game
