/*
 * Mutes all sound from an image switch: a click flips the state, stores it and sends it to the
 * host.
 */
#include "game/menus/MuteToggle.h"

#include "engine/assets/Registry.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/menus/MenuFields.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool MuteToggle::LoadSetting() const {
    return PlayerPreferences::muteGame;
}

void MuteToggle::OnButtonClicked() {
    // Must run first, because the lines below use the value of `on` that it flips.
    SettingToggle::OnButtonClicked();
    PlayerPreferences::muteGame = on;
    if (IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost) gm->ToggleVolume("masterVolume", !on);
}

VANTORA_COMPONENT(MuteToggle) {
    SettingToggleFields(f);
}

}  // namespace vantora::game
