/*
 * Turns the stored music mute flag into a switch value and back, and tells the game menu host of
 * changes.
 */
#include "game/menus/MuteMusicToggle.h"

#include "engine/assets/Registry.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool MuteMusicToggle::GetOutsideValue() const {
    return !PlayerPreferences::muteMusic;
}

void MuteMusicToggle::SetOutsideValue(bool value) {
    // Stored before the host is looked up, so the choice is kept even without one.
    PlayerPreferences::muteMusic = !value;
    if (IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost) gm->ToggleMusicVolume(value);
}

VANTORA_COMPONENT(MuteMusicToggle) {
    f.Field("toggle", &MuteMusicToggle::toggle);
}

}  // namespace vantora::game
