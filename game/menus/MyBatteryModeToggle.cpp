/*
 * Reads battery mode straight from the preferences but sends changes through
 * settings::SetBatteryMode, so this class adds no copy of the value.
 */
#include "game/menus/MyBatteryModeToggle.h"

#include "engine/assets/Registry.h"
#include "game/menus/SettingsActions.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool MyBatteryModeToggle::GetOutsideValue() const {
    return PlayerPreferences::batteryMode;
}

void MyBatteryModeToggle::SetOutsideValue(bool value) {
    settings::SetBatteryMode(value);
}

VANTORA_COMPONENT(MyBatteryModeToggle) {
    f.Field("toggle", &MyBatteryModeToggle::toggle);
}

}  // namespace vantora::game
