/*
 * Loads the vibration preference for the switch and hands the state after a click to the settings
 * action.
 */
#include "game/menus/VibrationToggle.h"

#include "engine/assets/Registry.h"
#include "game/menus/MenuFields.h"
#include "game/menus/SettingsActions.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool VibrationToggle::LoadSetting() const {
    return PlayerPreferences::vibrate;
}

void VibrationToggle::OnButtonClicked() {
    // Runs first, so the value applied is the one it leaves in `on`.
    SettingToggle::OnButtonClicked();
    settings::SetVibrate(on);
}

VANTORA_COMPONENT(VibrationToggle) {
    SettingToggleFields(f);
}

}  // namespace vantora::game
