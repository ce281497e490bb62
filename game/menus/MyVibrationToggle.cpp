/*
 * Ties a toggle widget to the vibration preference: it is read directly, and changes go uninverted
 * through settings::SetVibrate.
 */
#include "game/menus/MyVibrationToggle.h"

#include "engine/assets/Registry.h"
#include "game/menus/SettingsActions.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool MyVibrationToggle::GetOutsideValue() const {
    return PlayerPreferences::vibrate;
}

void MyVibrationToggle::SetOutsideValue(bool value) {
    settings::SetVibrate(value);
}

VANTORA_COMPONENT(MyVibrationToggle) {
    f.Field("toggle", &MyVibrationToggle::toggle);
}

}  // namespace vantora::game
