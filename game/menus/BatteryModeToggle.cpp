/*
 * LoadSetting reads the stored preference. A click runs the base handler first, so SetBatteryMode
 * receives `on` as that handler leaves it.
 */
#include "game/menus/BatteryModeToggle.h"

#include "engine/assets/Registry.h"
#include "game/menus/MenuFields.h"
#include "game/menus/SettingsActions.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool BatteryModeToggle::LoadSetting() const {
    return PlayerPreferences::batteryMode;
}

void BatteryModeToggle::OnButtonClicked() {
    SettingToggle::OnButtonClicked();
    settings::SetBatteryMode(on);
}

VANTORA_COMPONENT(BatteryModeToggle) {
    SettingToggleFields(f);
}

}  // namespace vantora::game
