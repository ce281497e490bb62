#include "game/menus/MuteMusicToggle.h"

#include "engine/assets/Registry.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool MuteMusicToggle::GetOutsideValue() const {
    return !PlayerPreferences::muteMusic;
}

void MuteMusicToggle::SetOutsideValue(bool value) {
    PlayerPreferences::muteMusic = !value;
    if (GameManager* gm = GameContext::Of(GetWorld()).gameManager) gm->ToggleMusicVolume(value);
}

VANTORA_COMPONENT(MuteMusicToggle) {
    f.Field("toggle", &MuteMusicToggle::toggle);
}

}  // namespace vantora::game
