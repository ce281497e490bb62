/*
 * Stores each setting in the player preferences first, then passes it on to App as a vibration
 * cancel or a quality level.
 */
#include "game/menus/SettingsActions.h"

#include "engine/app/App.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game::settings {

void SetVibrate(bool enabled) {
    PlayerPreferences::vibrate = enabled;
    if (!enabled) App::CancelVibration();
}

void SetBatteryMode(bool on) {
    PlayerPreferences::batteryMode = on;
    App::SetQualityLevel(on ? 0 : 1);
}

}  // namespace vantora::game::settings
