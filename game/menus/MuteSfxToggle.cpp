/*
 * Links the effects switch to the stored mute flag, inverting it both ways, and tells the game
 * menu host.
 */
#include "game/menus/MuteSfxToggle.h"

#include "engine/assets/Registry.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool MuteSfxToggle::GetOutsideValue() const {
    return !PlayerPreferences::muteSfx;
}

void MuteSfxToggle::SetOutsideValue(bool value) {
    PlayerPreferences::muteSfx = !value;
    // The host gets the switch value, not the flag: switching off stores true but passes false.
    if (IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost) gm->ToggleSFXVolume(value);
}

VANTORA_COMPONENT(MuteSfxToggle) {
    f.Field("toggle", &MuteSfxToggle::toggle);
}

}  // namespace vantora::game
