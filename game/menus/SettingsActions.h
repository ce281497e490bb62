#pragma once
// What the settings switches do beyond storing the flag, shared by both kinds of switch.
namespace vantora::game::settings {

// Stores `enabled`; turning vibration off stops one in progress.
void SetVibrate(bool enabled);
// Stores `on` and selects graphics quality 0 (battery mode) or 1.
void SetBatteryMode(bool on);

}  // namespace vantora::game::settings
